#pragma once
// Price maintenance after an entry: the products of a movement's items with their price-formation
// data, rewritten from the screen with their similar products, and the product's rows in the price
// tables. Writes commit as one unit; a product or price another station changed since it was read
// refuses the whole save.
#include "core/Currency.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace uManutencaoPreco {

// The price-formation columns of a product that the screen rewrites.
struct TFormacao
{
  Currency valCompra, pDescontoComp, pFrete, pSeguro, pOutrDesp, pIPIEnt, pAgregacao, pImpCompra, valAquisicao, pCusto, pLucro,
      pComissao, pImpVenda, valVenda;
  bool operator==(const TFormacao &) const = default;
};

// One item of the movement with its product as read.
struct TItemPreco
{
  qint64 idMovimentacaoItem = 0;
  qint64 idProduto = 0;
  QString nome, un, ncm;
  // The entry's unit price and the invoice's rates.
  Currency valUn, pICMS, pIPI, pPIS, pCOFINS;
  // The product's other columns the calculation reads.
  Currency pSN, pICMSEnt, pCOFINSEnt, pPISEnt, custo;
  int idSimilar = 0;
  TFormacao produto;
  // As stored when read: a save that finds anything else refuses.
  TFormacao lido;
};

// The items of the movement whose product exists, in item order, with their products as stored now.
QList<TItemPreco> LerItens(const QSqlDatabase &conexao, qint64 idMovimentacao);

// Writes each item's product (its name and formation, valCompra being the item's unit price) and
// the products sharing its idSimilar except the excluded ones (same values, not the name), in item
// order, in one transaction. A product changed by another station since it was read raises with
// nothing written.
void GravarPrecos(const QSqlDatabase &conexao, const QList<TItemPreco> &itens, const QSet<qint64> &excluidos);

// The other products with that idSimilar: id and name, by id.
struct TSimilar
{
  qint64 id = 0;
  QString descricao;
};
QList<TSimilar> Similares(const QSqlDatabase &conexao, int idSimilar, qint64 idProduto);

// One row of the product's price tables.
struct TLinhaTabela
{
  qint64 idPreco = 0;
  int idTabelaPreco = 0;
  QString descricao;
  Currency valAquisicao;
  Currency valVenda;
  // The price as read, for the check of the save.
  Currency lido;
  // The unit price of the product's most recent item, whatever the movement; none when never bought.
  bool temUltimaCompra = false;
  Currency ultimaCompra;
};

bool TemTabelaPreco(const QSqlDatabase &conexao, qint64 idProduto);
QList<TLinhaTabela> LinhasTabela(const QSqlDatabase &conexao, qint64 idProduto);
// (price − acquisition) ÷ acquisition × 100, 2 decimals; false with no acquisition value.
bool MargemTabela(Currency valVenda, Currency valAquisicao, Currency &margem);
// The rows whose price was edited, in one transaction; a price another station changed since it
// was read raises with nothing written. A negative price raises before anything is written.
void GravarTabelas(const QSqlDatabase &conexao, const QList<TLinhaTabela> &linhas);

// A typed amount ("10,50", "10.50", "1.234,50"): raises EConvertError when the text is no number.
Currency LerValor(const QString &texto);

} // namespace uManutencaoPreco
