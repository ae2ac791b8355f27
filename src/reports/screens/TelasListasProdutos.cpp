// The product list report screens reached from the main menu, registered when the widget library loads.
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptProdutoEstoqueMinimo.h"
#include "reports/screens/UrptProdutoFornecedor.h"
#include "reports/screens/UrptRelacaoSimplesProduto.h"

namespace {

[[maybe_unused]] const bool TelasListasProdutosRegistradas = [] {
  RegistrarTela(QStringLiteral("TrptProdutoFornecedor"), [](QWidget *pai) -> QWidget * { return new TrptProdutoFornecedor(pai); });
  RegistrarTela(QStringLiteral("TrptRelacaoSimplesProduto"), [](QWidget *pai) -> QWidget * { return new TrptRelacaoSimplesProduto(pai); });
  RegistrarTela(QStringLiteral("TrptProdutoEstoqueMinimo"), [](QWidget *pai) -> QWidget * { return new TrptProdutoEstoqueMinimo(pai); });
  return true;
}();

} // namespace
