// The stock operations' screens, registered for the main menu's "Estoque", "Cadastro" and stock reports items.
#include "operations/screens/UfrmAjuste.h"
#include "operations/screens/UfrmAvaria.h"
#include "operations/screens/UfrmDevolucao.h"
#include "operations/screens/UfrmEnglobamento.h"
#include "operations/screens/UlstCompras.h"
#include "operations/screens/UlstEstoques.h"
#include "operations/screens/UlstMovimentacaoNFe.h"
#include "operations/screens/UrptCompras.h"
#include "platform/ui/RegistroTelas.h"

namespace {

// The lambda is called in its own initializer, so the registrations run as a side effect of
// initializing this constant, before main in an ordinary program. Its value is read nowhere, hence
// maybe_unused. If the file is ever linked from a static library, the linker may drop it because
// no symbol of it is used, and these names would then be missing.
[[maybe_unused]] const bool TelasOperacoesRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstEstoques"), [](QWidget *pai) -> QWidget * { return new TlstEstoques(pai); });
  RegistrarTela(QStringLiteral("TfrmAjuste"), [](QWidget *pai) -> QWidget * { return new TfrmAjuste(pai); });
  RegistrarTela(QStringLiteral("TfrmAvaria"), [](QWidget *pai) -> QWidget * { return new TfrmAvaria(pai); });
  RegistrarTela(QStringLiteral("TrptCompras"), [](QWidget *pai) -> QWidget * { return new TrptCompras(pai); });
  RegistrarTela(QStringLiteral("TlstCompras"), [](QWidget *pai) -> QWidget * { return new TlstCompras(pai); });
  RegistrarTela(QStringLiteral("TfrmDevolucao"), [](QWidget *pai) -> QWidget * { return new TfrmDevolucao(pai); });
  RegistrarTela(QStringLiteral("TlstMovimentacaoNFe"), [](QWidget *pai) -> QWidget * { return new TlstMovimentacaoNFe(pai); });
  // The key repeats the class name, spelled Emglobamento, while the header is spelled
  // UfrmEnglobamento; renaming one does not rename the other.
  RegistrarTela(QStringLiteral("TfrmEmglobamento"), [](QWidget *pai) -> QWidget * { return new TfrmEmglobamento(pai); });
  return true;
}();

} // namespace
