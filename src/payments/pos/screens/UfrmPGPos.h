#pragma once
// "Tipo de Operação": the POS data of one card payment line. Stages: the machine (when none or
// several are registered), the brand, and in the integrator mode the authorisation code and NSU.
// One integrated machine closes the window with OK at once (5 ms after it shows).
#include "core/Currency.h"
#include "payments/pos/MaquinetaPOS.h"
#include "payments/tef/TEF.h"

#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

enum class TEtapaOperacao { eoBandeira, eoNSU, eoMaquina };

class TfrmPGPos : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmPGPos(QWidget *parent = nullptr);

  // Inputs.
  Currency fValorOperacao;
  tef::TTipoTransacao fTipoCD = tef::ttCredito;
  bool fVFPe = false;
  // The data module's connection unless the creator sets another; the company's state.
  QSqlDatabase Conexao;
  QString UfEmpresa;

  // Outputs, filled when the result is Accepted.
  int fIdMaquineta = 0;
  int fBandeira = 0;
  QString fAdquirente;
  QString fChaveRequisicao;
  QString fSerial;
  QString fCodigoEstabelecimento;
  QString fCodigoAutorizacao;
  QString fNSU;
  bool fPosIntegrado = false;

  TEtapaOperacao EtapaOperacao = TEtapaOperacao::eoMaquina;

  QStackedWidget *pgEtapas;
  QListWidget *grdMaquinas;
  QListWidget *lbBandeiras;
  QLineEdit *edtCodigoAutorizacao;
  QLineEdit *edtNSU;
  QPushButton *BtnOk;
  QPushButton *BtnCancelar;

  void BtnOkClick();
  void BtnCancelarClick();

protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void reject() override;

private:
  void IrPara(TEtapaOperacao etapa);
  void TomarMaquina();
  void OkEtapa();

  QList<pos::TMaquinetaPOS> fMaquinas;
};
