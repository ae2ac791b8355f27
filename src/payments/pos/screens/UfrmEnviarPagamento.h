#pragma once
// "Enviar Pagamento": registers one card payment with the fiscal validator through the fiscal
// integrator. 50 ms after it shows, the request goes out once; in the integrated mode the
// validator is then asked every second, without limit, for the card data the machine reports; in
// the typed modes the operator completes the card data. Each timer stops itself before calling
// the SAT object, so calls never overlap. On OK the card data is in the payment line; on Cancel
// the line's IdPagamento is empty.
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace sat {
class ISat;
}
namespace vendas {
class TFormaPgtoDto;
}

enum class TTipoEnvio { tePOSIntegrado = 0, tePOSManual = 1, teManualContigencia = 2 };

class TfrmEnviarPagamento : public QDialog
{
  Q_OBJECT
public:
  // sat: the program's SAT object; conexao: the settings and the machine register (the data
  // module's when invalid).
  explicit TfrmEnviarPagamento(sat::ISat *sat, QWidget *parent = nullptr, const QSqlDatabase &conexao = {});

  int fIdMaquineta = 0;
  vendas::TFormaPgtoDto *fFormaPgto = nullptr;
  TTipoEnvio fTipoEnvio = TTipoEnvio::tePOSIntegrado;

  QLineEdit *EditIdPagamento;
  QLineEdit *edtCodigoAutorizacao;
  QSpinBox *seParcelas;
  QLineEdit *edtInstituicaoFinanceira;
  QLineEdit *edtDonoCartao;
  QLineEdit *edtUltimosQuatroDigitos;
  QLineEdit *edtBin;
  QLineEdit *medtDataExpiracao;
  QLineEdit *edtValorPagamento;
  QLineEdit *edtCodigoPagamento;
  QComboBox *cbTipo;
  QLineEdit *edtRetorno;
  QPushButton *BtnOk;
  QPushButton *BtnCancelar;
  QTimer *TimerEnviaPagamento;
  QTimer *TimerRetornoPagamento;

  void TimerEnviaPagamentoTimer();
  void TimerRetornoPagamentoTimer();
  void BtnOkClick();
  void BtnCancelarClick();

protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void reject() override;

private:
  bool ValidarCampos();
  void Avisar(const QString &texto);

  sat::ISat *fSat;
  QSqlDatabase fConexao;
  QString fAdquirenteMaquina;
};
