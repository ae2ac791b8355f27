// The stock and tax report screens reached from the main menu, registered when the widget library loads.
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptEstoque.h"
#include "reports/screens/UrptInventario.h"
#include "reports/screens/UrptTotalPorCFOP.h"
#include "reports/screens/UrptTotalPorCST.h"
#include "reports/screens/UrptTributacaoPisCofins.h"

namespace {

[[maybe_unused]] const bool TelasRelatoriosEstoqueRegistradas = [] {
  RegistrarTela(QStringLiteral("TrptInventario"), [](QWidget *pai) -> QWidget * { return new TrptInventario(pai); });
  RegistrarTela(QStringLiteral("TrptEstoque"), [](QWidget *pai) -> QWidget * { return new TrptEstoque(pai); });
  RegistrarTela(QStringLiteral("TrptTributacaoPisCofins"), [](QWidget *pai) -> QWidget * { return new TrptTributacaoPisCofins(pai); });
  RegistrarTela(QStringLiteral("TrptTotalPorCFOP"), [](QWidget *pai) -> QWidget * { return new TrptTotalPorCFOP(pai); });
  RegistrarTela(QStringLiteral("TrptTotalPorCST"), [](QWidget *pai) -> QWidget * { return new TrptTotalPorCST(pai); });
  return true;
}();

} // namespace
