// The pie-chart report screens reached from the main menu, registered when the widget library loads.
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptClienteporContador.h"
#include "reports/screens/UrptDezMelhoresClienteContas.h"
#include "reports/screens/UrptRecebimentoDiaAtrazado.h"
#include "reports/screens/UrptVendasporVendedor.h"

namespace {

// The lambda runs while static objects are initialised, so the screens are registered without an
// explicit call. The constant exists only to trigger it, hence maybe_unused. Each name is paired
// with a factory, so no screen is built until its factory is called with a parent.
[[maybe_unused]] const bool TelasGraficosRegistradas = [] {
  RegistrarTela(QStringLiteral("TrptDezMelhoresClientesContas"), [](QWidget *pai) -> QWidget * { return new TrptDezMelhoresClientesContas(pai); });
  RegistrarTela(QStringLiteral("TrptRecebimentoDiaAtrazado"), [](QWidget *pai) -> QWidget * { return new TrptRecebimentoDiaAtrazado(pai); });
  RegistrarTela(QStringLiteral("TrptClienteporContador"), [](QWidget *pai) -> QWidget * { return new TrptClienteporContador(pai); });
  RegistrarTela(QStringLiteral("TrptVendasporVendedor"), [](QWidget *pai) -> QWidget * { return new TrptVendasporVendedor(pai); });
  return true;
}();

} // namespace
