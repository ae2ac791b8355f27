#pragma once
// The card payment dialog ("Tipo de Operação"): the operator chooses how a card payment line is
// charged (at sight, in instalments, pre-dated) and the number of instalments, and the dialog runs
// the transaction on the active TEF driver. The caller fills the inputs, shows it modally and, on
// OK, reads the discount, the control number and the card data.
#include "core/Currency.h"
#include "payments/tef/TEF.h"

#include <QDateTime>
#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class TControleTEFQt;
namespace tef {
class TEscolhaOperacaoTEF;
}

class TfrmPGTef : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmPGTef(QWidget *parent = nullptr);
  ~TfrmPGTef() override;

  int fQtdeParcelas = 0;
  tef::TTipoTransacao fTipoCD = tef::ttCredito;
  Currency fValorOperacao;
  Currency fValorParcelas;
  QString fNomeFormaPG;
  bool PrimeiraVez = true;
  Currency fValorDesconto;
  QDateTime fData;

  void BtnOkClick();
  void BtnCancelarClick();
  void done(int r) override;

protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *obj, QEvent *e) override;

private:
  void FormShow();
  void Timer1Timer();
  void BloquearBotoes(bool bloquear);
  void MostrarPagina(QWidget *pagina);
  void Retirar();

  QStackedWidget *PageControl1;
  QWidget *tsTipoOperacao;
  QWidget *tsQtdeParcelas;
  QListWidget *lbTipoTef;
  QLineEdit *edtQtdeParcelas;
  QFrame *pMensagem;
  QLabel *lMensagemOperador;
  QPushButton *BtnOk;
  QPushButton *BtnCancelar;
  QTimer *Timer1;
  std::unique_ptr<TControleTEFQt> fPainel, fLabel, fBotao;
  std::unique_ptr<tef::TEscolhaOperacaoTEF> fEscolha;
};
