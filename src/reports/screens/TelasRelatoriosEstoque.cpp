// The stock and tax report screens reached from the main menu, registered when the widget library loads.
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptEstoque.h"
#include "reports/screens/UrptInventario.h"

namespace {

[[maybe_unused]] const bool TelasRelatoriosEstoqueRegistradas = [] {
  RegistrarTela(QStringLiteral("TrptInventario"), [](QWidget *pai) -> QWidget * { return new TrptInventario(pai); });
  RegistrarTela(QStringLiteral("TrptEstoque"), [](QWidget *pai) -> QWidget * { return new TrptEstoque(pai); });
  return true;
}();

} // namespace
