// The stock operations' screens, registered for the main menu's "Estoque" and "Cadastro" items.
#include "operations/screens/UfrmAjuste.h"
#include "operations/screens/UfrmAvaria.h"
#include "operations/screens/UlstEstoques.h"
#include "platform/ui/RegistroTelas.h"

namespace {

[[maybe_unused]] const bool TelasOperacoesRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstEstoques"), [](QWidget *pai) -> QWidget * { return new TlstEstoques(pai); });
  RegistrarTela(QStringLiteral("TfrmAjuste"), [](QWidget *pai) -> QWidget * { return new TfrmAjuste(pai); });
  RegistrarTela(QStringLiteral("TfrmAvaria"), [](QWidget *pai) -> QWidget * { return new TfrmAvaria(pai); });
  return true;
}();

} // namespace
