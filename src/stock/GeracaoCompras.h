#pragma once
// The purchase suggestion: active products whose stock fell to the minimum (or to the minimum plus
// a margin), one line per product and supplier, turned into one purchase order per supplier.
#include "core/Currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace uGeracaoCompras {

struct TLinhaSugestao
{
  qint64 idProduto = 0;
  qint64 idFornecedor = 0;
  QString nome;
  Currency estoque;
  Currency estoqueMin;
  QString razaoSocial;
  // The product's sale price, as the orders take it.
  Currency ValUn;
  Currency QtdeCompra;
};

// The margin as typed ("1,5"); anything that is no number counts 0; 4 decimals.
Currency MargemDigitada(const QString &texto);

// somenteMinimo: stock at or below the minimum; otherwise at or below minimum + margem.
// idFornecedor 0: every supplier. Ordered by supplier id, then product name.
QList<TLinhaSugestao> Sugestao(const QSqlDatabase &conexao, bool somenteMinimo, Currency margem, qint64 idFornecedor);

// One order per supplier run in list order, for the lines with a quantity above 0; all of them
// commit together, an error rolls them all back. The number of orders written.
int GerarPedidos(const QSqlDatabase &conexao, const QList<TLinhaSugestao> &linhas);

} // namespace uGeracaoCompras
