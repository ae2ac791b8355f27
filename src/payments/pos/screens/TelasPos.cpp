// The POS machine register, registered for the main menu's "Maquineta".
#include "payments/pos/screens/UlstMaquinetaPOS.h"
#include "shell/screens/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasPosRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstMaquinetaPOS"), [](QWidget *pai) -> QWidget * { return new TlstMaquinetaPOS(pai); });
  return true;
}();

} // namespace
