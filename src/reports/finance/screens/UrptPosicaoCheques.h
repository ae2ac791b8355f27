#pragma once
// "Relatório de Posição dos Cheques": the cheques of a period grouped by the type of the account
// they pay, each group closed by its counts and amounts per status.
#include "core/Currency.h"
#include "reports/finance/screens/FiltrosCheques.h"
#include "reports/screens/UrptFiltrado.h"

class TrptPosicaoCheques : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptPosicaoCheques(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TFiltrosCheques Filtros;
  void BtnPrintClick() override;

  // The counters of the group being printed.
  int qtdeAberto = 0, qtdeCompensado = 0, qtdeDevolvido = 0;
  Currency valorAberto, valorCompensado, valorDevolvido;

protected:
  void showEvent(QShowEvent *evento) override;
};
