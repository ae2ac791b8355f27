// The NF-e movement screens: the list of movements opens them on a positioned movement.
#include "movements/screens/UfchMovimentacaoNFe.h"
#include "movements/screens/UfmdMovimentacaoNFe.h"
#include "movements/screens/uFchNFReferenciada.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasMovimentacaoNFeRegistradas = [] {
  RegistrarTela(QStringLiteral("TfchMovimentacaoNFe"),
                [](QWidget *pai) -> QWidget * { return new TfchMovimentacaoNFe(pai); });
  RegistrarTela(QStringLiteral("TfchNFReferenciada"), [](QWidget *pai) -> QWidget * { return new TfchNFReferenciada(pai); });
  RegistrarTela(QStringLiteral("TfmdMovimentacaoNFe"), [](QWidget *pai) -> QWidget * { return new TfmdMovimentacaoNFe(pai); });
  return true;
}();

} // namespace
