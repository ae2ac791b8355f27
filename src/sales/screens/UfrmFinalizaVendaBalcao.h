#pragma once
// "Fechar Venda": the counter sale's payment dialog. A thin view over the payment model, which
// holds the amounts, the lines and the pay action; the window shows its texts and hands it the
// operator's edits and keys.
#include "sales/PagamentoBalcao.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QSpinBox;
class QDateEdit;
class QCheckBox;
class QFrame;

namespace vendas {

class TfrmFinalizaVendaBalcao : public QDialog
{
  Q_OBJECT
public:
  // The model is the caller's and outlives the dialog.
  TfrmFinalizaVendaBalcao(TPagamentoBalcao &modelo, QWidget *parent = nullptr);
  TPagamentoBalcao &Modelo() const { return fModelo; }
  // Shows the model's texts and states.
  void Mostrar();

  QFrame *PanelValor, *PanelAVista, *PanelPrazo;
  QLineEdit *edtvAcrescimoItens, *edtvDescontoItens, *edtpAcrescimo, *edtpDesconto, *edtvAcrescimo, *edtvDesconto,
      *edtvTaxaServico, *edtVendedor, *edtValCredito, *edtTotal, *edtTroco;
  QLabel *lTaxaServico, *LabelValor, *labelAVista, *LabelAprazo, *lblMsgCredito;
  QPushButton *btnLimparTaxa, *btnVendedor, *BtnPagar, *BtnCancel;
  std::array<QLabel *, TPagamentoBalcao::kSlots> lFormaPag;
  std::array<QLineEdit *, TPagamentoBalcao::kSlots> edtValRec;
  std::array<QComboBox *, TPagamentoBalcao::kParcelas> cbTipoPG;
  std::array<QSpinBox *, TPagamentoBalcao::kParcelas> seQtde;
  std::array<QLineEdit *, TPagamentoBalcao::kParcelas> edtValPrazo;
  std::array<QDateEdit *, TPagamentoBalcao::kParcelas> dtpVencimento;
  QCheckBox *cbImprimirPromissoria;

public slots:
  void BtnPagarClick();
  void BtnCancelClick();
  void btnVendedorClick();

protected:
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;
  void showEvent(QShowEvent *e) override;

private:
  void Ler();
  bool fMostrando = false;
  TPagamentoBalcao &fModelo;
};

} // namespace vendas

namespace vendas {
// The TEF, POS and PIX dialogs of the program, on the payment model.
void InstalarDialogosPagamento(TPagamentoBalcao &modelo, QWidget *pai);
}
