// The NF-e movement screens: the list of movements opens them on a positioned movement.
#include "movements/screens/UfchMovimentacaoNFe.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasMovimentacaoNFeRegistradas = [] {
  RegistrarTela(QStringLiteral("TfchMovimentacaoNFe"),
                [](QWidget *pai) -> QWidget * { return new TfchMovimentacaoNFe(pai); });
  return true;
}();

} // namespace
