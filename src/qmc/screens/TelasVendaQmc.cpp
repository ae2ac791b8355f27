// The order sale screen and the delivery dialogs, registered when the widget library loads: the
// screen with the form registry, the dialogs as the openers the map and the transfer call.
#include "foundation/DM1.h"
#include "data/qmc/DtoQmc.h"
#include "qmc/AcessoTelasQmc.h"
#include "qmc/screens/UfrmObservacao.h"
#include "qmc/screens/UfrmPagamento.h"
#include "qmc/screens/UfrmVendaQmc.h"
#include "platform/ui/MDI.h"
#include "platform/ui/RegistroTelas.h"

#include <QDateEdit>
#include <QTimeEdit>

namespace {

[[maybe_unused]] const bool TelasVendaQmcRegistradas = [] {
  RegistrarTela(QStringLiteral("TfrmVendaQmc"), [](QWidget *pai) -> QWidget * { return new TfrmVendaQmc(pai); });
  InstalarAbrirVendaQmc([](const TAberturaVendaQmc &abertura) {
    if (!MDI() || !abertura.Qmc)
      return;
    // A sale screen keeps the order it was opened for, with the lines typed and not yet sold:
    // the order's own screen comes to the front, any other order gets a screen of its own.
    for (QWidget *aberta : MDI()->Abertos(QStringLiteral("TfrmVendaQmc")))
      if (auto *tela = qobject_cast<TfrmVendaQmc *>(aberta);
          tela && tela->MesmoPedido(*abertura.Qmc, abertura.Agendamento)) {
        MDI()->Ativar(tela);
        return;
      }
    auto *tela = qobject_cast<TfrmVendaQmc *>(AbrirOutraTela(QStringLiteral("TfrmVendaQmc")));
    if (!tela)
      return;
    tela->SetAgendamento(abertura.Agendamento);
    if (abertura.Agendamento) {
      tela->edtData->setDate(abertura.Quando.date());
      tela->edtHora->setTime(abertura.Quando.time());
    }
    tela->Execute(abertura.Qmc);
  });
  InstalarPagamentoDelivery([](QWidget *pai, TPagamentoDelivery &p) {
    TfrmPagamento dlg(pai, TConnectionFactory::GetInstance());
    dlg.SetDelivery(p.Delivery);
    dlg.SetVendaAtual(p.VendaAtual);
    dlg.SetSubTotal(p.SubTotal);
    dlg.SetTaxaEntrega(p.TaxaEntrega);
    if (TfrmVendaQmc::ExibirModal()(&dlg) != QDialog::Accepted)
      return false;
    p.ValorPago = dlg.ValorPago();
    p.Troco = dlg.Troco();
    p.Acrescimo = dlg.Acrescimo();
    p.Desconto = dlg.Desconto();
    p.CodTipoPG = dlg.CodTipoPG();
    p.DescricaoPG = dlg.DescricaoPG();
    return true;
  });
  InstalarObservacao([](QWidget *pai, QString &obs) {
    TfrmObservacao dlg(pai);
    dlg.SetObs(obs);
    if (TfrmVendaQmc::ExibirModal()(&dlg) != QDialog::Accepted)
      return false;
    obs = dlg.Obs();
    return true;
  });
  return true;
}();

} // namespace
