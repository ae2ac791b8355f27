// The income statement and the finance reports, registered for the main menu.
#include "platform/ui/RegistroTelas.h"
#include "reports/finance/screens/UfrmDRG.h"
#include "reports/finance/screens/UrptContas.h"

namespace {

[[maybe_unused]] const bool TelasRelatoriosFinanceirosRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmDRG"), [](QWidget *pai) -> QWidget * { return new TfrmDRG(pai); });
  RegistrarTela(QStringLiteral("TrptContas"), [](QWidget *pai) -> QWidget * { return new TrptContas(pai); });
  return true;
}();

} // namespace
