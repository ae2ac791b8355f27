#pragma once
// The fixed-width sections of the customer sheet: purchases, open receivables and received
// accounts, each closed by its rule and totals.
#include "core/Currency.h"
#include "platform/db/DataSet.h"

#include <QString>

namespace uFichaCliente {

struct TTotaisFicha
{
  Currency tSaida, tDesconto, tValor, tPago;
};

// Purchases rows (idMovimentacao, dtMovimentacao, nome, qtde, valUn, subTotal, desconto).
QString TextoCompras(TDataSet &zqMov, TTotaisFicha &totais);
// Accounts rows (idConta, historico, status, dtVencimento, valor, dtBaixa, valBaixa): the open ones
// go to receber, the others to recebidas.
void TextosContas(TDataSet &zqReceber, TTotaisFicha &totais, QString &receber, QString &recebidas);

// The purchases of the customer in the period: effective exits, items not cancelled, CFOPs that
// move stock (or none), adjustments, damages and transfers left out.
QString SqlComprasFicha();
QString SqlContasFicha();

} // namespace uFichaCliente
