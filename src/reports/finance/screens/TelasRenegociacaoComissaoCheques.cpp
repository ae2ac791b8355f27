// The finance screens that stand on the cash register and the reports: renegotiation, commission
// closing and cheques, registered for the main menu's "Financeiro" and "Relatórios" items.
#include "platform/ui/RegistroTelas.h"
#include "reports/finance/screens/UfrmGerarComissao.h"
#include "reports/finance/screens/UfrmRenegociacao.h"
#include "reports/finance/screens/UlstCheques.h"
#include "reports/finance/screens/UrptCheques.h"
#include "reports/finance/screens/UrptPosicaoCheques.h"

namespace {

[[maybe_unused]] const bool TelasRenegociacaoComissaoChequesRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmRenegociacao"), [](QWidget *pai) -> QWidget * { return new TfrmRenegociacao(pai); });
  RegistrarTela(QStringLiteral("TfrmGerarComissao"), [](QWidget *pai) -> QWidget * { return new TfrmGerarComissao(pai); });
  RegistrarTela(QStringLiteral("TlstCheques"), [](QWidget *pai) -> QWidget * { return new TlstCheques(pai); });
  RegistrarTela(QStringLiteral("TrptCheques"), [](QWidget *pai) -> QWidget * { return new TrptCheques(pai); });
  RegistrarTela(QStringLiteral("TrptPosicaoCheques"), [](QWidget *pai) -> QWidget * { return new TrptPosicaoCheques(pai); });
  return true;
}();

} // namespace
