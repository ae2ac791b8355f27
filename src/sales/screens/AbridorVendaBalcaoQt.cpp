#include "sales/screens/AbridorVendaBalcaoQt.h"

#include "core/Exceptions.h"
#include "qmc/AberturaVendaBalcao.h"
#include "sales/LancamentoBalcao.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "platform/ui/RegistroTelas.h"

namespace {

class TAbridorVendaBalcaoQt : public IAbridorVendaBalcao
{
public:
  void AbrirVendaBalcao(const TAberturaVendaBalcao &a) override
  {
    auto *tela = qobject_cast<vendas::TfrmVendaBalcao *>(AbrirTela(QStringLiteral("TfrmVendaBalcao")));
    if (!tela)
      throw Exception(QStringLiteral("Não foi possível abrir a Venda Balcão."));
    // The screen may already be open with a sale of its own: handing it the order would drop
    // those lines, so the operator finishes or cancels that sale first.
    if (tela->Venda() && tela->Lancamento().VendaAberta())
      throw Exception(QStringLiteral("Existe uma venda em andamento na Venda Balcão. Finalize-a ou cancele-a antes."));
    EntregarVendaBalcao(*tela, a);
  }
};

} // namespace

void EntregarVendaBalcao(vendas::TfrmVendaBalcao &tela, const TAberturaVendaBalcao &a)
{
  tela.SetVenda(std::make_unique<vendas::TVenda>(a.Conector, vendas::TModoVenda::VendaBalcao));
  tela.SetIdQmc(a.fIdQmc);
  // Set either way: a screen that held a delivery before takes a table over without its courier.
  tela.SetIdEntregador(a.fDelivery ? a.fIdEntregador : 0);
  tela.SetDelivery(a.fDelivery);
  tela.SetTaxaServico(a.bTaxaServico);
  tela.SetTipoComissao(a.fTipoComissao);
  tela.SetPercentTaxa(a.fPercentTaxa);
  tela.SetValorTaxa(a.fValorTaxa);
  if (a.DesabilitarBotoes)
    for (QPushButton *b : {tela.btnVendas, tela.BtnCancel, tela.BtnCacelaItem})
      b->setEnabled(false);
  tela.SetAutoFechar(a.fAutoFechar);
  tela.AbrirVenda(a.idVenda, true, a.PagamentoParcial);
}

void InstalarAbridorVendaBalcaoQt() { InstalarAbridorVendaBalcao(std::make_unique<TAbridorVendaBalcaoQt>()); }
