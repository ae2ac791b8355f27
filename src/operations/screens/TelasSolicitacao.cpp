// The internal-use request screens, registered for the main menu's stock items.
#include "operations/screens/UfchSolicitacao.h"
#include "operations/screens/UfrmSocilitacaoAutorizacao.h"
#include "operations/screens/UrptAlmoxarifado.h"
#include "operations/screens/UfmdSolicitacao.h"
#include "operations/screens/UlstSolicitacao.h"
#include "operations/screens/UrptSolicitacaoUSOCONSUMO.h"
#include "platform/ui/RegistroTelas.h"

namespace {

// Registration happens while this constant is initialized, through the lambda called on the spot;
// the true it returns has no other use. Each factory creates a fresh screen on every call and
// gives it pai as its Qt parent, which then deletes it.
[[maybe_unused]] const bool TelasSolicitacaoRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstSolicitacao"), [](QWidget *pai) -> QWidget * { return new TlstSolicitacao(pai); });
  RegistrarTela(QStringLiteral("TfmdSolicitacao"), [](QWidget *pai) -> QWidget * { return new TfmdSolicitacao(pai); });
  RegistrarTela(QStringLiteral("TfchSolicitacao"), [](QWidget *pai) -> QWidget * { return new TfchSolicitacao(pai); });
  RegistrarTela(QStringLiteral("TrptSolicitacaoUSOCONSUMO"),
                [](QWidget *pai) -> QWidget * { return new TrptSolicitacaoUSOCONSUMO(pai); });
  return true;
}();

} // namespace

namespace {

// A second constant, independent of the one above: both blocks run in the order they stand here,
// since they share one translation unit, and no entry depends on another.
[[maybe_unused]] const bool TelasAutorizacaoRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmSocilitacaoAutorizacao"),
                [](QWidget *pai) -> QWidget * { return new TfrmSocilitacaoAutorizacao(pai); });
  RegistrarTela(QStringLiteral("TrptAlmoxarifado"), [](QWidget *pai) -> QWidget * { return new TrptAlmoxarifado(pai); });
  return true;
}();

} // namespace
