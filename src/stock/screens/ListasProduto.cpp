/*
 * Builds the SQL of each pick list and hands it to the installed stock chooser through Escolher.
 * Every query is a list of lines, and the zero-based index of the line with the search literals
 * travels with it, so adding or moving a line means checking that index. Values that vary per call
 * go as named parameters, not as SQL text. The result is the chosen row, or empty when no row was
 * chosen or no chooser is installed.
 */
#include "stock/screens/ListasProduto.h"

#include "foundation/Configuracoes.h"
#include "stock/RegrasProduto.h"

using namespace Qt::StringLiterals;

namespace uListasProduto {

std::optional<QVariantMap> Escolher(QObject *dono, const QSqlDatabase &conexao, const QString &titulo,
                                    const QStringList &linhas, int linhaFiltro, const QVariantMap &parametros)
{
  uEstoque::IEscolhaEstoque *e = uEstoque::EscolhaEstoque();
  if (!e)
    return std::nullopt;
  uEstoque::TPedidoListaProdutos p;
  p.Dono = dono;
  p.Conexao = conexao;
  p.Titulo = titulo;
  p.Linhas = linhas;
  p.LinhaFiltro = linhaFiltro;
  p.Parametros = parametros;
  return e->EscolherProduto(p);
}

// The search conditions sit in parentheses, otherwise their ORs would let rows of another cst
// through. They are on the fourth line, hence index 3.
std::optional<QVariantMap> EscolherNaturezaReceita(QObject *dono, const QSqlDatabase &conexao, const QString &cst)
{
  return Escolher(dono, conexao, QStringLiteral("Lista auxiliar de Natureza de Receita"),
                  {QStringLiteral("SELECT idNatReceita AS `Cód. Fiscal`, natReceita AS `Cód. Natureza da Receita`, "
                                  "descricao AS `Descrição`"),
                   QStringLiteral("FROM nat_receita"), QStringLiteral("WHERE cst = :cst"),
                   QStringLiteral("  AND (idNatReceita LIKE '%%' OR natReceita LIKE '%%' OR descricao LIKE '%%')")},
                  3, {{QStringLiteral("cst"), cst}});
}

std::optional<QVariantMap> EscolherCfopSaida(QObject *dono, const QSqlDatabase &conexao)
{
  const bool nfce = GetConfig(QStringLiteral("NFCe"), QStringLiteral("ativado"), false, conexao).toBool();
  QStringList sql{QStringLiteral("SELECT codCfop AS CFOP, descricao AS `Descrição`"), QStringLiteral("FROM cfops"),
                  QStringLiteral("WHERE SUBSTRING(codCfop, 1, 1) = '5'"),
                  QStringLiteral("  AND (codCfop LIKE '%%' OR descricao LIKE '%%')")};
  QVariantMap p;
  if (nfce) {
    // Added after the search line so that its index stays 3. The natOp parameter is bound only
    // along with the clause that uses it.
    sql << QStringLiteral("  AND idNatOp = :natOp");
    p.insert(QStringLiteral("natOp"), GetConfig(QStringLiteral("NFCe"), QStringLiteral("natOp"), 0, conexao).toInt());
  }
  return Escolher(dono, conexao, QStringLiteral("Lista auxiliar de CFOPs"), sql, 3, p);
}

// Assembles SELECT, FROM, WHERE and ORDER BY from one row of the table below. Marca, for example,
// has the value 4 and gives a query on marcas, searched by idMarca and descricao and sorted by
// descricao.
std::optional<QVariantMap> EscolherCadastro(QObject *dono, const QSqlDatabase &conexao, TListaCadastro lista)
{
  struct TDefinicao
  {
    const char *Titulo, *Colunas, *Tabela, *Filtro, *Ordem;
  };
  // Indexed by the value of TListaCadastro, so these rows must keep the order of the enum, and a
  // new enumerator needs its row at the same position.
  static const TDefinicao definicoes[] = {
      {"Lista auxiliar de Grupos de Produtos", "idGrupoProduto AS `Id. Grupo Prod.`, Tipo, descricao AS `Descrição`",
       "grupo_produtos", "idGrupoProduto LIKE '%%' OR Tipo LIKE '%%' OR descricao LIKE '%%'", "Tipo, descricao"},
      {"Lista auxiliar de CNAEs", "idCnae AS ID, descricao AS `Descrição`", "cnaes", "idCnae LIKE '%%' OR descricao LIKE '%%'",
       "idCnae"},
      {"Lista auxiliar de CPSs", "codServico AS `Cód. Serviço`, descricao AS `Descrição`", "cps",
       "codServico LIKE '%%' OR descricao LIKE '%%'", "codServico"},
      {"Lista auxiliar de Produtos ANP", "comb_cProdANP AS `Cód. ANP`, produto AS Produto", "simp",
       "comb_cProdANP LIKE '%%' OR produto LIKE '%%'", "comb_cProdANP"},
      {"Lista auxiliar de Marcas", "idMarca AS `Id. Marca`, descricao AS `Descrição`", "marcas",
       "idMarca LIKE '%%' OR descricao LIKE '%%'", "descricao"},
      {"Lista auxiliar de Similares", "idSimilar AS `Id. Similar`, descricao AS `Descrição`", "similares",
       "idSimilar LIKE '%%' OR descricao LIKE '%%'", "descricao"},
  };
  const TDefinicao &d = definicoes[int(lista)];
  // The captions hold accented letters, so the literals are decoded as UTF-8. These pieces become
  // SQL text directly and must remain constants.
  const auto u = [](const char *t) { return QString::fromUtf8(t); };
  return Escolher(dono, conexao, u(d.Titulo),
                  {u"SELECT "_s + u(d.Colunas), u"FROM "_s + u(d.Tabela), u"WHERE ("_s + u(d.Filtro) + u')', u"ORDER BY "_s + u(d.Ordem)},
                  2);
}

// The vigente test shares the line with the search, so the parentheses around the ORs keep expired
// codes out of the results.
std::optional<QVariantMap> EscolherNcm(QObject *dono, const QSqlDatabase &conexao)
{
  return Escolher(dono, conexao, QStringLiteral("Lista auxiliar de NCM"),
                  {QStringLiteral("SELECT codNcm AS NCM, descricao AS `Descrição`, pInternacional AS `% Imp. Internacional`, pNacional AS "
                                  "`% Imp. Nacional`, pEstadual AS `% Imp. Estadual`, pMunicipal AS `% Imp. Municipal`"),
                   QStringLiteral("FROM ncm"), QStringLiteral("WHERE vigente = 'S' AND (codNcm LIKE '%%' OR descricao LIKE '%%')"),
                   QStringLiteral("ORDER BY codNcm")},
                  2);
}

std::optional<QVariantMap> EscolherCest(QObject *dono, const QSqlDatabase &conexao, const QString &ncm)
{
  // Seven keys always: a short NCM repeats its first.
  QStringList chaves = uRegrasProduto::PrefixosNcm(ncm);
  while (chaves.size() < 7)
    chaves << chaves.first();
  // The IN list has a fixed seven placeholders, n0 to n6, and each needs a value. With three
  // prefixes, n3 to n6 all repeat the first, which changes nothing because duplicates in an IN
  // list match the same rows.
  QVariantMap p;
  for (int i = 0; i < 7; ++i)
    p.insert(QStringLiteral("n%1").arg(i), chaves[i]);
  return Escolher(dono, conexao, QStringLiteral("Lista auxiliar de CEST"),
                  {QStringLiteral("SELECT codCest AS CEST, descricao AS `Descrição`"), QStringLiteral("FROM cest"),
                   QStringLiteral("WHERE codNcm IN (:n0, :n1, :n2, :n3, :n4, :n5, :n6)"),
                   QStringLiteral("  AND (codCest LIKE '%%' OR descricao LIKE '%%')"), QStringLiteral("ORDER BY codCest")},
                  3, p);
}

// Limits the list to rows with status 'A' and tipoProd 7. The caption Grupo shows the product's
// own descricao column, and callers find it in the result under that caption.
std::optional<QVariantMap> EscolherProdutoComGrade(QObject *dono, const QSqlDatabase &conexao)
{
  return Escolher(dono, conexao, QStringLiteral("Lista Auxiliar de Produtos"),
                  {QStringLiteral("SELECT idProduto AS ID, nome AS Nome, descricao AS Grupo"), QStringLiteral("FROM produtos"),
                   QStringLiteral("WHERE status = 'A' AND tipoProd = 7"),
                   QStringLiteral("  AND (idProduto LIKE '%%' OR nome LIKE '%%' OR descricao LIKE '%%')")},
                  3);
}

// The UNION is wrapped in a derived table so that the search and the ordering apply to the fixed
// "Não definido" row as well as to the sizes. For a product with sizes 1, 2 and 3 and current size
// 2, the list offers 0, 1 and 3.
std::optional<QVariantMap> EscolherTamanhoComposicao(QObject *dono, const QSqlDatabase &conexao, qint64 idProduto,
                                                     int idTamanhoAtual)
{
  return Escolher(dono, conexao, QStringLiteral("Lista Auxiliar de Tamanhos"),
                  {QStringLiteral("SELECT * FROM (SELECT t.idTamanho AS ID, t.nome AS Nome FROM produtos_tamanho pt JOIN tamanho t ON "
                                  "(t.idTamanho = pt.idTamanho) WHERE pt.idProduto = :p AND t.idTamanho <> :t"),
                   QStringLiteral("UNION SELECT 0 AS ID, 'Não definido' AS Nome) x"),
                   QStringLiteral("WHERE (x.ID LIKE '%%' OR x.Nome LIKE '%%')"), QStringLiteral("ORDER BY ID")},
                  2, {{QStringLiteral("p"), idProduto}, {QStringLiteral("t"), idTamanhoAtual}});
}

} // namespace uListasProduto
