/*
 * Writes the SQL pieces with which a stock report sums quantities per product, and fills a map
 * with the values to bind. JuncaoItens and JuncaoConsumos work alike: each TColuna becomes a
 * conditional SUM, so one pass over the rows serves several periods, directions and locations, and
 * CondicoesComuns adds the limits that hold for all columns. The outer query must name its product
 * table p, on which the joins and CondicaoCalcular depend.
 */
#include "reports/SomasEstoquePeriodo.h"

namespace uSomasEstoque {

namespace {

// A movement exactly at the start belongs to Periodo and not to Antes, so opening balance and
// period never count it twice. Tudo gives TRUE rather than an empty text, because callers append
// further AND conditions to the result.
QString CondicaoTrecho(const QString &momento, TTrecho t)
{
  switch (t) {
  case TTrecho::Antes:
    return momento + QStringLiteral(" < :seInicio");
  case TTrecho::Periodo:
    return momento + QStringLiteral(" BETWEEN :seInicio AND :seFim");
  case TTrecho::Tudo:
    break;
  }
  return QStringLiteral("TRUE");
}

// The conditions every column shares, and the largest moment any column needs.
QString CondicoesComuns(const QString &mov, const QString &item, const QList<TColuna> &colunas, const TFiltro &f, QVariantMap &valores,
                        const QString &momento)
{
  QString w;
  bool tudo = false;
  bool usaInicio = false, usaFim = false;
  // Finds how far the rows can be cut before summing. Antes with Periodo needs rows up to the end,
  // Antes alone only those before the start, and a single Tudo column rules out a limit.
  for (const TColuna &c : colunas) {
    tudo = tudo || c.Trecho == TTrecho::Tudo;
    usaInicio = usaInicio || c.Trecho != TTrecho::Tudo;
    usaFim = usaFim || c.Trecho == TTrecho::Periodo;
  }
  // Bound only when a column uses it, so the map holds no name that is absent from the SQL.
  if (usaInicio)
    valores.insert(QStringLiteral("seInicio"), f.Inicio);
  if (usaFim)
    valores.insert(QStringLiteral("seFim"), f.Fim);
  // Nothing after the end counts in any column.
  if (!tudo && usaFim)
    w += QStringLiteral(" AND ") + momento + QStringLiteral(" <= :seFim");
  else if (!tudo && usaInicio)
    w += QStringLiteral(" AND ") + momento + QStringLiteral(" < :seInicio");
  if (f.IdEstoque > 0) {
    w += QStringLiteral(" AND ") + item + QStringLiteral(".idEstoque = :seEstoque");
    valores.insert(QStringLiteral("seEstoque"), f.IdEstoque);
  }
  // Two types give "IN (:seTipo0, :seTipo1)". An empty list must skip the clause, since "IN ()" is
  // not valid in MySQL.
  if (!f.TiposNota.isEmpty()) {
    QStringList marcas;
    for (qsizetype i = 0; i < f.TiposNota.size(); ++i) {
      marcas << QStringLiteral(":seTipo%1").arg(i);
      valores.insert(QStringLiteral("seTipo%1").arg(i), f.TiposNota[i]);
    }
    w += QStringLiteral(" AND ") + mov + QStringLiteral(".tpNota IN (") + marcas.join(QStringLiteral(", ")) + u')';
  }
  return w;
}

// The parameter is numbered by column position. Two joins that share one map therefore need the
// same location at the same position, or the later insert replaces the earlier value.
QString CondicaoLocal(const QString &item, const TColuna &c, int n, QVariantMap &valores)
{
  if (c.IdEstoque <= 0)
    return {};
  const QString nome = QStringLiteral("seLocal%1").arg(n);
  valores.insert(nome, c.IdEstoque);
  return QStringLiteral(" AND ") + item + QStringLiteral(".idEstoque = :") + nome;
}

// Without the COALESCE a missing time would make the whole moment NULL, and the row would fail
// every date comparison.
QString Momento(const QString &mov)
{
  return QStringLiteral("ADDTIME(%1.dtMovimentacao, COALESCE(%1.hrMovimentacao, '00:00:00'))").arg(mov);
}

} // namespace

// The items are read in product order through the index that holds every column the sums need,
// each finding its movement by key; any other plan fetches the million item rows one by one.
QString JuncaoItens(const QString &alias, const QList<TColuna> &colunas, const TFiltro &f, QVariantMap &valores)
{
  const QString momento = Momento(QStringLiteral("m"));
  // Needs at least one column, as an empty list would leave a dangling comma in the SELECT.
  QStringList somas;
  for (int n = 0; n < colunas.size(); ++n) {
    const TColuna &c = colunas[n];
    QString cond = CondicaoTrecho(momento, c.Trecho) + CondicaoLocal(QStringLiteral("i"), c, n, valores);
    // With 10 in and 4 out, Saldo gives 6, Entradas 10 and Saidas 4, the last one positive.
    QString qtde = QStringLiteral("i.qtde");
    if (c.Sentido == TSentido::Saldo)
      qtde = QStringLiteral("IF(m.modoMov = 'E', i.qtde, -i.qtde)");
    else
      cond += c.Sentido == TSentido::Entradas ? QStringLiteral(" AND m.modoMov = 'E'") : QStringLiteral(" AND m.modoMov = 'S'");
    somas << QStringLiteral("SUM(IF(%1, %2, 0)) AS %3").arg(cond, qtde, c.Nome);
  }
  // Grouping leaves one row per product, so the join does not multiply the outer rows. MySQL
  // rejects the query if the forced index does not exist. An item whose CFOP is filled in but not
  // found in cfops is left out, because cf.estoque is then NULL.
  return QStringLiteral("LEFT JOIN (SELECT i.idProduto, ") + somas.join(QStringLiteral(", ")) +
         QStringLiteral(" FROM itens i FORCE INDEX (IDX_ItensEstoqueLocal) STRAIGHT_JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao"
                        " LEFT JOIN cfops cf ON cf.codCfop = i.codCfop"
                        " WHERE i.cancelado = 'N' AND m.stMov = 'E' AND (COALESCE(i.codCfop, '') = '' OR cf.estoque = 0)") +
         CondicoesComuns(QStringLiteral("m"), QStringLiteral("i"), colunas, f, valores, momento) +
         QStringLiteral(" GROUP BY i.idProduto) AS ") + alias + QStringLiteral(" ON ") + alias + QStringLiteral(".idProduto = p.idProduto");
}

QString JuncaoConsumos(const QString &alias, const QList<TColuna> &colunas, const TFiltro &f, QVariantMap &valores)
{
  const QString momento = Momento(QStringLiteral("mc"));
  QStringList somas;
  for (int n = 0; n < colunas.size(); ++n) {
    const TColuna &c = colunas[n];
    somas << QStringLiteral("SUM(IF(%1, ic.qtde, 0)) AS %2")
                 .arg(CondicaoTrecho(momento, c.Trecho) + CondicaoLocal(QStringLiteral("ic"), c, n, valores), c.Nome);
  }
  // WHERE TRUE is there because each shared condition starts with AND.
  return QStringLiteral("LEFT JOIN (SELECT ic.idProduto, ") + somas.join(QStringLiteral(", ")) +
         QStringLiteral(" FROM itens_composicao ic STRAIGHT_JOIN movimentacao mc ON mc.idMovimentacao = ic.idMovimentacao WHERE TRUE") +
         CondicoesComuns(QStringLiteral("mc"), QStringLiteral("ic"), colunas, f, valores, momento) +
         QStringLiteral(" GROUP BY ic.idProduto) AS ") + alias + QStringLiteral(" ON ") + alias + QStringLiteral(".idProduto = p.idProduto");
}

QString Valor(const QString &alias, const QString &nome)
{
  return QStringLiteral("COALESCE(%1.%2, 0)").arg(alias, nome);
}

// MAX makes the subquery return one value even when the setting has no row or several. A missing
// setting counts as 'N', and then only products with tpManufatura 'T' pass.
QString CondicaoCalcular()
{
  return QStringLiteral("(COALESCE((SELECT MAX(cg.valor) FROM configuracoes cg WHERE cg.grupo = 'ESTOQUE'"
                        " AND cg.chave = 'CALCULAR_PRODUCAO_PROPRIA'), 'N') <> 'N' OR COALESCE(p.tpManufatura, '') = 'T')");
}

} // namespace uSomasEstoque
