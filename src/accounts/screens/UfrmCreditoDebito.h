#pragma once
// Multiple receipts: one payment of a customer against all his open receivables, with his credit.
#include "finance/RecebimentoMultiplo.h"
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DBGridEx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

class TfrmCreditoDebito : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmCreditoDebito(QWidget *parent = nullptr);

  QLineEdit *edtCliente;
  QPushButton *btnCliente;
  QLineEdit *edtDebito;
  QLineEdit *edtCredito;
  QLineEdit *edtSaldo;
  TComboBoxEx2 *cbCaixa;
  QLineEdit *cbContaCaixa;
  QPushButton *btnContaCaixa;
  QLineEdit *edtDesconto;
  QLineEdit *edtMulta;
  QLineEdit *edtJuros;
  TComboBoxEx2 *cbFormaPgto;
  QLineEdit *edtValorPago;
  QCheckBox *chkDataFixa;
  QDateEdit *edtDataFixa;
  QPushButton *btnLancar;
  QPushButton *btnSair;
  TDBGridEx *grdTitulos;
  TDataSet zqTitulos;

  const QList<TTituloReceber> &Titulos() const { return fTitulos; }

protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void EscolherCliente();
  void CarregarTitulos();
  void MostrarTitulos();
  void Totais(bool carregando);
  void Saldo();
  void SairTotal(QLineEdit *campo);
  void Lancar();
  bool Recusar(const QString &texto, QWidget *foco);
  int IdCliente() const;

  QList<TTituloReceber> fTitulos;
  TTotaisTitulos fTotais;
  bool fAutoDesc = false;
  bool fAutoMulta = false;
  bool fAutoJuros = false;
  QString fCpfCnpj;
};
