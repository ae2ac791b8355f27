#pragma once
// "Detalhes da Conta": the accounts settled in a period, each with the products of the movement it
// came from, the item count and the account's total.
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

class TrptDetalhesdaConta : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptDetalhesdaConta(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  int fItens = 0;
  bool gZebrado = false;
  bool gZebradoItens = false;

  void BtnPrintClick() override;

protected:
  void showEvent(QShowEvent *evento) override;

private:
  void MontarRelatorio();
};
