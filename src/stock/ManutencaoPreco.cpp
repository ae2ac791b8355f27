/*
 * Reads the products of a movement with their price formation, and writes edited formations and
 * price-table values back under an optimistic check. Each record read keeps a copy of its stored
 * values in lido; the save puts that copy in the WHERE clause, so a row that changed meanwhile
 * does not match and the whole transaction is abandoned. The formation columns travel as parallel
 * lists in one fixed order, shared by the column names, the parameters and the reading loop.
 */
#include "stock/ManutencaoPreco.h"

#include "core/Calculo.h"
#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"

#include <QSqlQuery>
#include <QVariantList>

namespace uManutencaoPreco {

namespace {

// The formation columns in the order of the statements below.
const char *const kColunasFormacao[] = {"valCompra", "pDescontoComp", "pFrete", "pSeguro", "pOutrDesp", "pIPIEnt", "pAgregacao",
                                        "pImpCompra", "valAquisicao", "pCusto", "pLucro", "pComissao", "pImpVenda", "valVenda"};

// The order must match kColunasFormacao position by position, since the statements bind by "?"
// alone. A field out of place would write its value into another column without any error.
QList<Currency> Valores(const TFormacao &f)
{
  return {f.valCompra, f.pDescontoComp, f.pFrete, f.pSeguro, f.pOutrDesp, f.pIPIEnt, f.pAgregacao,
          f.pImpCompra, f.valAquisicao, f.pCusto, f.pLucro, f.pComissao, f.pImpVenda, f.valVenda};
}

// Serves both halves of the guarded update: the new values for Atribuicoes() and the values read
// for ComoLido().
QVariantList Parametros(const TFormacao &f)
{
  QVariantList r;
  for (const Currency &v : Valores(f))
    r << MoedaSql(v);
  return r;
}

// Gives "valCompra = ?, pDescontoComp = ?, ..." with one placeholder for each of the 14 formation
// columns.
QString Atribuicoes()
{
  QStringList l;
  for (const char *c : kColunasFormacao)
    l << QString::fromLatin1(c) + QStringLiteral(" = ?");
  return l.join(QStringLiteral(", "));
}

// Every formation column equal to the value read (a null column reads as 0).
QString ComoLido()
{
  QStringList l;
  // Moeda turns a null column into zero when reading, so the comparison has to do the same; a
  // plain "= ?" would never match a null column.
  for (const char *c : kColunasFormacao)
    l << QStringLiteral("COALESCE(") + QString::fromLatin1(c) + QStringLiteral(", 0) = ?");
  return l.join(QStringLiteral(" AND "));
}

Currency Moeda(const QSqlQuery &q, int i) { return q.isNull(i) ? Currency() : LerMoedaSql(q.value(i)); }

// Zero is accepted. GravarPrecos runs this over the whole list before opening its transaction, so
// a refused item leaves the database untouched.
void ConferirFormacao(const TItemPreco &item)
{
  for (const Currency &v : Valores(item.produto))
    if (v < Currency())
      throw EConvertError(QStringLiteral("O produto ") + item.nome + QStringLiteral(" tem valores negativos na formação do preço."));
}

} // namespace

QList<TItemPreco> LerItens(const QSqlDatabase &conexao, qint64 idMovimentacao)
{
  QStringList colunas;
  for (const char *c : kColunasFormacao)
    colunas << QStringLiteral("p.") + QString::fromLatin1(c);
  // The 16 fixed columns take positions 0 to 15 and the formation columns follow from 16. A column
  // added to the fixed part shifts every formation index in the loop below.
  QSqlQuery q = ExecutarPreparado(
      conexao,
      QStringLiteral("SELECT i.idMovimentacaoItem, i.idProduto, p.nome, p.un, p.ncm, i.valUn, i.pICMS, i.pIPI, i.pPIS, i.pCOFINS, "
                     "p.pSN, p.pICMSEnt, p.pCOFINSEnt, p.pPISEnt, p.custo, p.idSimilar, ") +
          colunas.join(QStringLiteral(", ")) +
          QStringLiteral(" FROM itens i INNER JOIN produtos p ON p.idProduto = i.idProduto WHERE i.idMovimentacao = ? "
                         "ORDER BY i.idItem, i.idMovimentacaoItem"),
      {idMovimentacao});
  QList<TItemPreco> r;
  while (q.next()) {
    TItemPreco i;
    i.idMovimentacaoItem = q.value(0).toLongLong();
    i.idProduto = q.value(1).toLongLong();
    i.nome = q.value(2).toString();
    i.un = q.value(3).toString();
    i.ncm = q.value(4).toString();
    i.valUn = Moeda(q, 5);
    i.pICMS = Moeda(q, 6);
    i.pIPI = Moeda(q, 7);
    i.pPIS = Moeda(q, 8);
    i.pCOFINS = Moeda(q, 9);
    i.pSN = Moeda(q, 10);
    i.pICMSEnt = Moeda(q, 11);
    i.pCOFINSEnt = Moeda(q, 12);
    i.pPISEnt = Moeda(q, 13);
    i.custo = Moeda(q, 14);
    // A null idSimilar becomes 0, which GravarPrecos takes as a product without similar ones.
    i.idSimilar = q.isNull(15) ? 0 : q.value(15).toInt();
    // Targets in the order of kColunasFormacao: for c = 8, column 24 is valAquisicao and goes to
    // the ninth pointer.
    Currency *destino[] = {&i.produto.valCompra, &i.produto.pDescontoComp, &i.produto.pFrete, &i.produto.pSeguro,
                           &i.produto.pOutrDesp, &i.produto.pIPIEnt, &i.produto.pAgregacao, &i.produto.pImpCompra,
                           &i.produto.valAquisicao, &i.produto.pCusto, &i.produto.pLucro, &i.produto.pComissao,
                           &i.produto.pImpVenda, &i.produto.valVenda};
    for (int c = 0; c < 14; ++c)
      *destino[c] = Moeda(q, 16 + c);
    // The copy is taken before anyone edits produto, and has to stay untouched until the save
    // compares it with the database.
    i.lido = i.produto;
    r << i;
  }
  EncerrarLeitura(conexao);
  return r;
}

void GravarPrecos(const QSqlDatabase &conexao, const QList<TItemPreco> &itens, const QSet<qint64> &excluidos)
{
  for (const TItemPreco &item : itens)
    ConferirFormacao(item);
  // Any exception from here on leaves before commit, so products already updated in the loop are
  // undone too.
  TTransacao t(conexao);
  // A product written earlier in this run (two items of one product, an item's product that is
  // another item's similar one) no longer holds the values read.
  QSet<qint64> gravados;
  for (const TItemPreco &item : itens) {
    TFormacao novo = item.produto;
    // The purchase price written is the item's unit price, whatever produto.valCompra holds.
    novo.valCompra = item.valUn;
    const QVariantList valores = Parametros(novo);
    // The stored values now come from this same run, so comparing them with lido would report a
    // change by another station that never happened. The update therefore goes by id alone.
    if (gravados.contains(item.idProduto)) {
      ExecutarPreparado(conexao, QStringLiteral("UPDATE produtos SET nome = ?, ") + Atribuicoes() + QStringLiteral(" WHERE idProduto = ?"),
                        QVariantList{item.nome} + valores + QVariantList{item.idProduto});
    } else {
      // The bound values follow the placeholders: the name, 14 new values, the id and 14 values as
      // read, 30 in all.
      QSqlQuery u = ExecutarPreparado(conexao,
                                      QStringLiteral("UPDATE produtos SET nome = ?, ") + Atribuicoes() +
                                          QStringLiteral(" WHERE idProduto = ? AND ") + ComoLido(),
                                      QVariantList{item.nome} + valores + QVariantList{item.idProduto} + Parametros(item.lido));
      if (u.numRowsAffected() == 0) {
        // No row changed: either the values were already these, or another station moved them.
        QSqlQuery c = ExecutarPreparado(conexao, QStringLiteral("SELECT COUNT(*) FROM produtos WHERE idProduto = ? AND ") + ComoLido(),
                                        QVariantList{item.idProduto} + Parametros(item.lido));
        // A row that still holds the values read was matched by the update and simply had nothing
        // to change. No such row means the product was altered or deleted.
        const bool comoLido = c.next() && c.value(0).toLongLong() > 0;
        c.finish();
        if (!comoLido)
          throw EDatabaseError(QStringLiteral("O produto ") + item.nome +
                               QStringLiteral(" foi alterado por outra estação depois de aberto nesta tela. Nada foi gravado; "
                                              "abra a tela novamente para ver os valores atuais."));
      }
    }
    gravados.insert(item.idProduto);
    if (item.idSimilar == 0)
      continue;
    QSqlQuery s = ExecutarPreparado(conexao, QStringLiteral("SELECT idProduto FROM produtos WHERE idSimilar = ? AND idProduto <> ?"),
                                    {item.idSimilar, item.idProduto});
    // The ids are collected and the query is finished before the connection is used for the
    // updates.
    QList<qint64> similares;
    while (s.next())
      similares << s.value(0).toLongLong();
    s.finish();
    for (const qint64 id : similares) {
      if (excluidos.contains(id))
        continue;
      ExecutarPreparado(conexao, QStringLiteral("UPDATE produtos SET ") + Atribuicoes() + QStringLiteral(" WHERE idProduto = ?"),
                        valores + QVariantList{id});
      // Take products A and B with the same idSimilar, both items of the movement. A's turn also
      // writes B, and B's own turn then updates without the check and writes its values back to A.
      // Unless they are excluded, the last item's values remain in both.
      gravados.insert(id);
    }
  }
  t.commit();
}

QList<TSimilar> Similares(const QSqlDatabase &conexao, int idSimilar, qint64 idProduto)
{
  QSqlQuery q = ExecutarPreparado(conexao,
                                  QStringLiteral("SELECT idProduto, nome FROM produtos WHERE idSimilar = ? AND idProduto <> ? "
                                                 "ORDER BY idProduto"),
                                  {idSimilar, idProduto});
  QList<TSimilar> r;
  while (q.next())
    r << TSimilar{q.value(0).toLongLong(), q.value(1).toString()};
  EncerrarLeitura(conexao);
  return r;
}

bool TemTabelaPreco(const QSqlDatabase &conexao, qint64 idProduto)
{
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT COUNT(*) FROM precos WHERE idProduto = ?"), {idProduto});
  const bool tem = q.next() && q.value(0).toLongLong() > 0;
  EncerrarLeitura(conexao);
  return tem;
}

QList<TLinhaTabela> LinhasTabela(const QSqlDatabase &conexao, qint64 idProduto)
{
  // The subquery takes the item with the highest movement id, then the highest item id, as the
  // last purchase; it yields null when the product has no items.
  QSqlQuery q = ExecutarPreparado(
      conexao,
      QStringLiteral("SELECT pr.idPreco, pr.idTabelaPreco, t.nome, p.valAquisicao, pr.valVenda, "
                     "(SELECT i.valUn FROM itens i WHERE i.idProduto = pr.idProduto ORDER BY i.idMovimentacao DESC, "
                     "i.idMovimentacaoItem DESC LIMIT 1) "
                     "FROM precos pr INNER JOIN tabela_precos t ON t.idTabelaPreco = pr.idTabelaPreco "
                     "INNER JOIN produtos p ON p.idProduto = pr.idProduto WHERE pr.idProduto = ? ORDER BY pr.idTabelaPreco, pr.idPreco"),
      {idProduto});
  QList<TLinhaTabela> r;
  while (q.next()) {
    TLinhaTabela l;
    l.idPreco = q.value(0).toLongLong();
    l.idTabelaPreco = q.value(1).toInt();
    l.descricao = q.value(2).toString();
    l.valAquisicao = Moeda(q, 3);
    l.valVenda = Moeda(q, 4);
    l.lido = l.valVenda;
    // Keeps a missing last purchase apart from one at price zero, since Moeda returns zero for
    // both.
    l.temUltimaCompra = !q.isNull(5);
    l.ultimaCompra = Moeda(q, 5);
    r << l;
  }
  EncerrarLeitura(conexao);
  return r;
}

// A sale price of 15 over an acquisition of 12 gives 3 × 100 / 12 = 25.00; a sale price of 9 gives
// -25.00. When the result is false, margem keeps whatever the caller had in it.
bool MargemTabela(Currency valVenda, Currency valAquisicao, Currency &margem)
{
  if (valAquisicao == Currency())
    return false;
  margem = ((valVenda - valAquisicao) * Currency::FromInt(100) / valAquisicao).Arredondado(2);
  return true;
}

void GravarTabelas(const QSqlDatabase &conexao, const QList<TLinhaTabela> &linhas)
{
  // All rows are checked first, so a negative price in the last one stops the save before the
  // transaction opens.
  for (const TLinhaTabela &l : linhas)
    if (l.valVenda < Currency())
      throw EConvertError(QStringLiteral("O valor de venda da tabela ") + l.descricao + QStringLiteral(" não pode ser negativo."));
  TTransacao t(conexao);
  for (const TLinhaTabela &l : linhas) {
    // Skipping unedited rows also makes the check below reliable: a row that gets here has a new
    // price different from the one read, so zero affected rows can only mean that the stored price
    // moved or the row is gone. No second query is needed, unlike in GravarPrecos.
    if (l.valVenda == l.lido)
      continue;
    QSqlQuery u = ExecutarPreparado(conexao,
                                    QStringLiteral("UPDATE precos SET valVenda = ? WHERE idPreco = ? AND COALESCE(valVenda, 0) = ?"),
                                    {MoedaSql(l.valVenda), l.idPreco, MoedaSql(l.lido)});
    if (u.numRowsAffected() == 0)
      throw EDatabaseError(QStringLiteral("O preço da tabela ") + l.descricao +
                           QStringLiteral(" foi alterado por outra estação depois de aberto nesta tela. Nada foi gravado; "
                                          "abra a tela novamente para ver os valores atuais."));
  }
  t.commit();
}

Currency LerValor(const QString &texto)
{
  QString t = texto.trimmed();
  t.remove(QStringLiteral("R$")).remove(u'%');
  // The second trim removes the blank that "R$ 10,50" leaves once the symbol is taken out.
  t = t.trimmed();
  // A comma marks the decimals, so dots are then thousands separators: "1.234,50" becomes
  // "1234.50". Without a comma the dot stays as the decimal point, so "1.234" is read as a little
  // over one.
  if (t.contains(u','))
    t = t.remove(u'.').replace(u',', u'.');
  Currency v;
  if (t.isEmpty() || !Currency::TryParse(t, v))
    throw EConvertError(QStringLiteral("'") + texto + QStringLiteral("' não é um valor válido"));
  return v;
}

} // namespace uManutencaoPreco
