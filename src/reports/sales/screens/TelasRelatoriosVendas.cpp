// The sales and movement report screens reached from the main menu, registered when the widget
// library loads.
#include "platform/ui/RegistroTelas.h"
#include "reports/sales/screens/UrptClienteClassificacao.h"
#include "reports/sales/screens/UrptDetalhesDaVenda.h"
#include "reports/sales/screens/UrptGanhoPorVenda.h"
#include "reports/sales/screens/UrptMovimentacaoAnalitico.h"
#include "reports/sales/screens/UrptProdutosVenda.h"
#include "reports/sales/screens/UrptVendasPeriodo.h"

namespace {

// The variable exists only so that its initialiser runs during static initialisation; its value
// carries nothing. Widgets cannot be created that early, before the application object exists, so
// each entry stores a function that builds the screen when called. The functions pass only the
// parent, leaving the connection to its default. The text names are lookup keys, so renaming a
// class does not require changing them, but callers must use the same text.
[[maybe_unused]] const bool TelasRelatoriosVendasRegistradas = [] {
  RegistrarTela(QStringLiteral("TrptDetalhesDaVenda"), [](QWidget *pai) -> QWidget * { return new TrptDetalhesDaVenda(pai); });
  RegistrarTela(QStringLiteral("TrptVendasPeriodo"), [](QWidget *pai) -> QWidget * { return new TrptVendasPeriodo(pai); });
  RegistrarTela(QStringLiteral("TrptGanhoPorVenda"), [](QWidget *pai) -> QWidget * { return new TrptGanhoPorVenda(pai); });
  RegistrarTela(QStringLiteral("TrptProdutosVenda"), [](QWidget *pai) -> QWidget * { return new TrptProdutosVenda(pai); });
  RegistrarTela(QStringLiteral("TrptClienteClassificacao"), [](QWidget *pai) -> QWidget * { return new TrptClienteClassificacao(pai); });
  RegistrarTela(QStringLiteral("TrptMovimentacaoAnalitico"), [](QWidget *pai) -> QWidget * { return new TrptMovimentacaoAnalitico(pai); });
  return true;
}();

} // namespace
