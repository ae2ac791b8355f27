// The cash screens, registered for the main menu's "Financeiro" items.
#include "accounts/screens/UfrmCreditoDebito.h"
#include "accounts/screens/UlstCaixas.h"
#include "accounts/screens/UlstContasCaixa.h"
#include "accounts/screens/UlstLivroCaixa.h"
#include "platform/ui/RegistroTelas.h"

namespace {

// Fills the screen registry while static objects are initialised, before any menu item can ask for
// a screen. Each entry pairs a class name with a function that builds the screen under the parent
// it is given, so no screen exists until its function runs. The constant's value is not read; it
// exists to make the lambda run once.
[[maybe_unused]] const bool TelasCaixaRegistradas = [] {
  RegistrarTela(QStringLiteral("TlstCaixas"), [](QWidget *pai) -> QWidget * { return new TlstCaixas(pai); });
  RegistrarTela(QStringLiteral("TfchCaixas"), [](QWidget *pai) -> QWidget * { return new TfchCaixas(pai); });
  RegistrarTela(QStringLiteral("TlstContasCaixa"), [](QWidget *pai) -> QWidget * { return new TlstContasCaixa(pai); });
  RegistrarTela(QStringLiteral("TfchContasCaixa"), [](QWidget *pai) -> QWidget * { return new TfchContasCaixa(pai); });
  RegistrarTela(QStringLiteral("TlstLivroCaixa"), [](QWidget *pai) -> QWidget * { return new TlstLivroCaixa(pai); });
  RegistrarTela(QStringLiteral("TfchLivroCaixa"), [](QWidget *pai) -> QWidget * { return new TfchLivroCaixa(pai); });
  RegistrarTela(QStringLiteral("TfrmCreditoDebito"), [](QWidget *pai) -> QWidget * { return new TfrmCreditoDebito(pai); });
  return true;
}();

} // namespace
