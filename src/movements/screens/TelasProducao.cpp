// The production and processing screens, registered for the main menu.
#include "movements/screens/UlstBeneficiamento.h"
#include "movements/screens/UlstProducaoLancamento.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasProducaoRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstProducaoLancamento"),
                [](QWidget *pai) -> QWidget * { return new TlstProducaoLancamento(pai); });
  RegistrarTela(QStringLiteral("TlstBeneficiamento"), [](QWidget *pai) -> QWidget * { return new TlstBeneficiamento(pai); });
  return true;
}();

} // namespace
