#pragma once
// The order closing's way into the counter-sale screen, installed by the desktop program.
struct TAberturaVendaBalcao;
namespace vendas {
class TfrmVendaBalcao;
}

void InstalarAbridorVendaBalcaoQt();
// Gives the screen a new sale over the order's and opens it with the values handed over: the one
// routine of the opener and of the screen's own takeover of an order.
void EntregarVendaBalcao(vendas::TfrmVendaBalcao &tela, const TAberturaVendaBalcao &a);
