// The product, price and stock movement report screens reached from the main menu, registered when
// the widget library loads.
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptComposicao.h"
#include "reports/screens/UrptCurvaAbcEstoque.h"
#include "reports/screens/UrptEntradaSaidaProdutos.h"
#include "reports/screens/UrptEstoquePorLocal.h"
#include "reports/screens/UrptPrecosPorProduto.h"
#include "reports/screens/UrptProdutoTributacao.h"

namespace {

[[maybe_unused]] const bool TelasRelatoriosProdutosRegistradas = [] {
  RegistrarTela(QStringLiteral("TrptProdutosTributacao"), [](QWidget *pai) -> QWidget * { return new TrptProdutosTributacao(pai); });
  RegistrarTela(QStringLiteral("TrptEntradaSaidaProdutos"), [](QWidget *pai) -> QWidget * { return new TrptEntradaSaidaProdutos(pai); });
  RegistrarTela(QStringLiteral("TrptEstoquePorLocal"), [](QWidget *pai) -> QWidget * { return new TrptEstoquePorLocal(pai); });
  RegistrarTela(QStringLiteral("TrptPrecosPorProduto"), [](QWidget *pai) -> QWidget * { return new TrptPrecosPorProduto(pai); });
  RegistrarTela(QStringLiteral("TrptCurvaAbcEstoque"), [](QWidget *pai) -> QWidget * { return new TrptCurvaAbcEstoque(pai); });
  RegistrarTela(QStringLiteral("TrptComposicao"), [](QWidget *pai) -> QWidget * { return new TrptComposicao(pai); });
  return true;
}();

} // namespace
