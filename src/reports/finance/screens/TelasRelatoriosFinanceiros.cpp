// The income statement and the finance reports, registered for the main menu.
#include "platform/ui/RegistroTelas.h"
#include "reports/finance/screens/UfrmDRG.h"
#include "reports/finance/screens/UrptContas.h"
#include "reports/finance/screens/UrptFichaCliente.h"
#include "reports/finance/screens/UrptPlanoContasCaixa.h"

namespace {

// The initialiser runs while the program's static objects are built, and the constant exists only
// to trigger it. Each entry pairs a name with a function that creates the screen, so no widget is
// built at that point, before the application object exists.
[[maybe_unused]] const bool TelasRelatoriosFinanceirosRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmDRG"), [](QWidget *pai) -> QWidget * { return new TfrmDRG(pai); });
  RegistrarTela(QStringLiteral("TrptContas"), [](QWidget *pai) -> QWidget * { return new TrptContas(pai); });
  RegistrarTela(QStringLiteral("TrptPlanoContasCaixa"), [](QWidget *pai) -> QWidget * { return new TrptPlanoContasCaixa(pai); });
  RegistrarTela(QStringLiteral("TrptFichaCliente"), [](QWidget *pai) -> QWidget * { return new TrptFichaCliente(pai); });
  return true;
}();

} // namespace
