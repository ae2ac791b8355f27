#pragma once
// "Ficha do Cliente": one customer's register data and last purchase, and with "Detalhamento" the
// purchases, open receivables and received accounts of a period as fixed-width text.
#include "reports/finance/FichaCliente.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

class TrptFichaCliente : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptFichaCliente(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtPessoas;
  QPushButton *BitBtn1, *btnLimpar;
  QCheckBox *cbDetalhamento;
  QDateEdit *dtpInicio, *dtpFim;
  TDataSet zqMov, zqReceber;

  // The customer the lookup confirmed.
  void EscolherCliente(qint64 id, const QString &razaoSocial);
  qint64 IdCliente() const { return fIdCliente; }
  const uFichaCliente::TTotaisFicha &Totais() const { return fTotais; }
  void BtnPrintClick() override;

private:
  void BitBtn1Click();
  void btnLimparClick();
  void PeriodoDoMes();
  qint64 fIdCliente = 0;
  uFichaCliente::TTotaisFicha fTotais;
};
