#pragma once
// "Valor por forma de pagamento": per payment type the amounts sold in cash, as down payment and as
// instalments in a period, the amounts received and still open, with their totals and the total
// of all sales.
#include "core/Currency.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

class TrptValorPorTipoPg : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptValorPorTipoPg(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  Currency vVendido, vAvista, vAprazo, vAprazoEntrada, vAprazoParcela, vRecebido, vEmAberto;
  bool gZebrado = false;

  void BtnPrintClick() override;

private:
  void MontarRelatorio();
};
