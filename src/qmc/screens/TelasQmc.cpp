// The screens of the orders reached from the main menu, registered when the widget library loads.
#include "qmc/screens/UfrmAgendaZelm.h"
#include "qmc/screens/UfrmAjustePreco.h"
#include "qmc/screens/UfrmEntregaDelivery.h"
#include "qmc/screens/UfrmOcupacao.h"
#include "qmc/screens/UfrmSelecaoQmc.h"
#include "qmc/screens/UlstQmc.h"
#include "qmc/screens/uFrmFechamentoDelivery.h"
#include "qmc/screens/uLstTamanho.h"
#include "platform/ui/RegistroTelas.h"

namespace {

// The constant exists so that its initialiser runs the registrations; its value is not used, hence
// maybe_unused. The names are the keys under which the screens are registered, so callers must use
// exactly these texts. RegistrarTela receives a factory whose new widget belongs to pai.
[[maybe_unused]] const bool TelasQmcRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmOcupacao"), [](QWidget *pai) -> QWidget * { return new TfrmOcupacao(pai); });
  RegistrarTela(QStringLiteral("TlstQmc"), [](QWidget *pai) -> QWidget * { return new TlstQmc(pai); });
  RegistrarTela(QStringLiteral("TfrmAgendaZelm"), [](QWidget *pai) -> QWidget * { return new TfrmAgendaZelm(pai); });
  RegistrarTelaModal(QStringLiteral("TfrmSelecaoQmc"), &TfrmSelecaoQmc::Executar);
  RegistrarTela(QStringLiteral("TlstTamanho"), [](QWidget *pai) -> QWidget * { return new TlstTamanho(pai); });
  RegistrarTela(QStringLiteral("TfrmFechamentoDelivery"), [](QWidget *pai) -> QWidget * { return new TfrmFechamentoDelivery(pai); });
  // A modal entry runs the dialog itself instead of returning a widget: this one lives on the
  // stack and is gone when exec returns.
  RegistrarTelaModal(QStringLiteral("TfrmEntregaDelivery"), [](QWidget *pai) { TfrmEntregaDelivery(pai).exec(); });
  RegistrarTela(QStringLiteral("TfrmAjustePreco"), [](QWidget *pai) -> QWidget * { return new TfrmAjustePreco(pai); });
  return true;
}();

} // namespace
