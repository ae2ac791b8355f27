// The sales and movement report screens reached from the main menu, registered when the widget
// library loads.
#include "platform/ui/RegistroTelas.h"
#include "reports/sales/screens/UrptDetalhesDaVenda.h"

namespace {

[[maybe_unused]] const bool TelasRelatoriosVendasRegistradas = [] {
  RegistrarTela(QStringLiteral("TrptDetalhesDaVenda"), [](QWidget *pai) -> QWidget * { return new TrptDetalhesDaVenda(pai); });
  return true;
}();

} // namespace
