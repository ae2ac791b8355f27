#pragma once
// "Relatório de Cheques": the cheques of a period on A4 landscape with the days between
// registration and good-for date, and the counts and sums per status.
#include "reports/finance/screens/FiltrosCheques.h"
#include "reports/screens/UrptFiltrado.h"

class TrptCheques : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptCheques(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TFiltrosCheques Filtros;
  void BtnPrintClick() override;

protected:
  void showEvent(QShowEvent *evento) override;
};
