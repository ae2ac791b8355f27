// The best-seller, ABC, daily sales, sales per day, payment type, receivables, account detail,
// vehicle cost and payslip reports, registered for the main menu.
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptCobranca.h"
#include "reports/screens/UrptContraCheque.h"
#include "reports/screens/UrptCurvaAbcVenda.h"
#include "reports/screens/UrptCustoVeiculo.h"
#include "reports/screens/UrptDetalhesDaConta.h"
#include "reports/screens/UrptDezMaisProdutosVendidos.h"
#include "reports/screens/UrptServicosEmitidosNoDia.h"
#include "reports/screens/UrptValorPorTipoPg.h"
#include "reports/screens/UrptVendasnoDiaProdutos.h"
#include "reports/screens/uRptVendasPorDia.h"

namespace {

template <class T> QWidget *NovaTelaVendasFinancas(QWidget *pai)
{
  return new T(pai);
}

[[maybe_unused]] const bool TelasRelatoriosVendasFinancasRegistradas = [] {
  RegistrarTela(QStringLiteral("TrptDezMaisProdutosVendidos"), &NovaTelaVendasFinancas<TrptDezMaisProdutosVendidos>);
  RegistrarTela(QStringLiteral("TrptCurvaABCVenda"), &NovaTelaVendasFinancas<TrptCurvaABCVenda>);
  RegistrarTela(QStringLiteral("TrptVendasnoDiaProdutos"), &NovaTelaVendasFinancas<TrptVendasnoDiaProdutos>);
  RegistrarTela(QStringLiteral("TrptServicosEmitidosNoDia"), &NovaTelaVendasFinancas<TrptServicosEmitidosNoDia>);
  RegistrarTela(QStringLiteral("TrptVendasPorDia"), &NovaTelaVendasFinancas<TrptVendasPorDia>);
  RegistrarTela(QStringLiteral("TrptValorPorTipoPg"), &NovaTelaVendasFinancas<TrptValorPorTipoPg>);
  RegistrarTela(QStringLiteral("TrptCobranca"), &NovaTelaVendasFinancas<TrptCobranca>);
  RegistrarTela(QStringLiteral("TrptDetalhesdaConta"), &NovaTelaVendasFinancas<TrptDetalhesdaConta>);
  RegistrarTela(QStringLiteral("TrptCustoVeiculo"), &NovaTelaVendasFinancas<TrptCustoVeiculo>);
  RegistrarTela(QStringLiteral("TrptContraCheque"), &NovaTelaVendasFinancas<TrptContraCheque>);
  return true;
}();

} // namespace
