// The accounts payable and receivable screens, the bank returns and the cash flow that opens them,
// registered for the main menu's finance items.
#include "accounts/screens/UfrmFluxo.h"
#include "accounts/screens/UfrmRetornoBancario.h"
#include "accounts/screens/UlstContas.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasContasRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstContas"), [](QWidget *pai) -> QWidget * { return new TlstContas(pai); });
  RegistrarTela(QStringLiteral("TfrmRetornoBancario"), [](QWidget *pai) -> QWidget * { return new TfrmRetornoBancario(pai); });
  RegistrarTela(QStringLiteral("TfrmFluxoCaixa"), [](QWidget *pai) -> QWidget * { return new TfrmFluxoCaixa(pai); });
  return true;
}();

} // namespace
