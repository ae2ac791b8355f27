// The income statement and the finance reports, registered for the main menu.
#include "platform/ui/RegistroTelas.h"
#include "reports/finance/screens/UfrmDRG.h"

namespace {

[[maybe_unused]] const bool TelasRelatoriosFinanceirosRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmDRG"), [](QWidget *pai) -> QWidget * { return new TfrmDRG(pai); });
  return true;
}();

} // namespace
