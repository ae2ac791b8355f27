#pragma once
// "Percentual de vendas por vendedor": the finished sales of a period per seller (the ten largest)
// and the rest; with commissions per item the item's seller counts, else the sale's.
#include "platform/ui/DateEditEx.h"
#include "reports/screens/GraficoPizza.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>

class TrptVendasporVendedor : public TrptGraficoPizza
{
  Q_OBJECT
public:
  explicit TrptVendasporVendedor(QWidget *pai = nullptr, const QSqlDatabase &conexao = TrptFiltrado::ConexaoRelatorios());

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  QLineEdit *edtCidades;
  QPushButton *btnCidades;
  QPushButton *btnLimpar;
  QPushButton *btnFiltrar;
  TDataSet cdsVendedores;
  int nCodCidade = 0;
  // The top and total query texts as fixed at creation.
  QString sqlVendedores;
  QString sqlOutros;
  bool PorItem() const { return fPorItem; }

  void AtualizarDados() override;
  void btnCidadesClick();
  void btnLimparClick();

protected:
  void FormShow() override;

private:
  bool fPorItem = false;
};
