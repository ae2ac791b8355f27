#pragma once
// Purchase orders: the totals and instalments of an order, its interval text ("30\30\30") and the
// finalisation that, in one unit of work, stores the order as finalised, writes its issued entry
// movement with one item per order item and, when asked, the accounts payable.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

class TDM1;

namespace compras {

struct TItemCompra
{
  Currency qtde;
  Currency valUn;
  Currency valFrete;
  Currency subTotal;
};

struct TTotaisCompra
{
  Currency vSubtotal;
  Currency vFrete;
  Currency vTotal;
  // (subtotal - down payment) / instalments, to 2 decimals, halves to even; 0 without instalments.
  Currency vParcela;
};

TTotaisCompra CalcularTotais(const QList<TItemCompra> &itens, Currency vEntrada, int qtdeParcelas);
// The instalments that add up to subtotal - down payment: each vParcela, the last the remainder.
QList<Currency> ValoresParcelas(Currency vSubtotal, Currency vEntrada, int qtdeParcelas);

// "30" n times joined by backslashes; empty for 0.
QString IntervaloPadrao(int qtdeParcelas);
// Drops a trailing and a leading backslash from the text (in place) and counts its steps.
int ContarParcelas(QString &intervalo);
// n steps of the text, each part before a backslash as a whole number; anything else and 0 count 30.
QList<int> PassosIntervalo(const QString &intervalo, int n);
// Each date the previous one (the base first) advanced by step div 30 months and step mod 30 days.
QList<QDate> Vencimentos(const QDate &base, const QList<int> &passos);

// The item form's recompute: ticked, subTotal = qtde x valUn; otherwise with qtde above 0,
// valUn = (subTotal + valFrete) / qtde.
void RecalcularItem(TItemCompra &item, bool infoValorUn);

struct TFinalizacaoCompra
{
  int idNatOp = 0;
  // The stock place's code as the combo holds it; 1 when it is no number.
  QString idEstoque;
  bool gerarContas = false;
  int idCaixa = 0;
  QString codContasCaixa;
  // Empty when no down payment is chosen.
  QString codTipoPgEnt;
  QString codTipoPgPar;
};

// The current row of zqCompras (in edit, status "F") with the items of zqItensCompras: posts the
// order, writes the movement, its items and the accounts, and commits them together; the movement
// id. A failure rolls all of it back and raises "fmdCompras.GerarEntrada" + the message (the
// accounts' own failure "Erro ao Gerar Contas.", CR and the message inside it).
qint64 FinalizarCompra(TDM1 &dm, const TFinalizacaoCompra &f);

} // namespace compras
