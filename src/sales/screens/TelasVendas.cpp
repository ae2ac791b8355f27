// The counter-sale screen reached from the main menu and the pickers of its coupon functions,
// registered when the widget library loads.
#include "foundation/DM1.h"
#include "sales/CancelamentoCupom.h"
#include "sales/screens/UfrmCancelamentoCFe.h"
#include "sales/screens/UfrmReimprimirCFe.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "platform/ui/RegistroTelas.h"

#include <QAction>
#include <QApplication>

namespace {

// The picker over the program's connection, on the active window; the key and month on OK.
template <class TPicker>
std::optional<vendas::TCupomEscolhido> EscolherCupomVendas(vendas::TTipoEmissaoDocumento tipo)
{
  TPicker dlg(QApplication::activeWindow());
  dlg.SetConector(TConnectionFactory::GetInstance());
  dlg.SetTipoEmissao(tipo);
  if (dlg.exec() != QDialog::Accepted)
    return std::nullopt;
  return vendas::TCupomEscolhido{dlg.Chave(), dlg.Data()};
}

[[maybe_unused]] const bool EscolhaCuponsInstalada = [] {
  vendas::InstalarEscolhaCupons(&EscolherCupomVendas<vendas::TfrmCancelamentoCFe>,
                                &EscolherCupomVendas<vendas::TfrmReimprimirCFe>);
  return true;
}();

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
