// The counter-sale screen reached from the main menu, registered when the widget library loads.
#include "foundation/DM1.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "platform/ui/RegistroTelas.h"

#include <QAction>

namespace {

[[maybe_unused]] const bool TelasVendasRegistradas = [] {
  RegistrarTela(
      QStringLiteral("TfrmVendaBalcao"), [](QWidget *pai) -> QWidget * { return new vendas::TfrmVendaBalcao(pai); },
      [](QWidget *tela) {
        auto *t = qobject_cast<vendas::TfrmVendaBalcao *>(tela);
        if (!t)
          return;
        // A new screen gets a new sale; the accounts item gives up F11 while the screen is open.
        QSqlDatabase con;
        try {
          con = TConnectionFactory::GetInstance();
        } catch (const std::exception &) {
          // No data module yet: the window keeps the sale it made.
        }
        if (con.isValid())
          t->SetVenda(std::make_unique<vendas::TVenda>(con, vendas::TModoVenda::VendaBalcao));
        QWidget *principal = tela->window();
        if (auto *contas = principal ? principal->findChild<QAction *>(QStringLiteral("ContasaReceber1")) : nullptr) {
          t->SetMenuContas(contas);
          contas->setShortcut(QKeySequence());
        }
      });
  return true;
}();

} // namespace
