/*
 * Runs a modal lookup list over a SELECT and turns the chosen row into an id and text pair. The
 * product lookup only builds its statement and hands it to the general function, so opening,
 * accepting and closing stay in one place. The result is read by column alias, so the aliases in a
 * statement must match the field names passed with it.
 */
#include "reports/screens/EscolhaListaRelatorio.h"

#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/ControlesEx.h"

namespace uEscolhaLista {

std::optional<TEscolha> Escolher(QWidget *dono, const QSqlDatabase &conexao, const QString &titulo, const QStringList &sql,
                                 const QString &campoId, const QString &campoTexto, const QVariantMap &valores)
{
  TlstAuxiliar lista(dono, conexao);
  lista.setWindowTitle(titulo);
  for (auto it = valores.cbegin(); it != valores.cend(); ++it)
    lista.zrqAuxiliar->SetParam(it.key(), it.value());
  lista.zrqAuxiliar->SetSQLLines(sql);
  lista.Open();
  std::optional<TEscolha> e;
  // Acceptance alone is not enough: the dataset must also be open and hold a row, or there would
  // be nothing to read and the result stays empty.
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    e = TEscolha{lista.zrqAuxiliar->FieldByName(campoId).AsString(), lista.zrqAuxiliar->FieldByName(campoTexto).AsString()};
  lista.zrqAuxiliar->Close();
  return e;
}

std::optional<TEscolha> ProdutoEstoque(QWidget *dono, const QSqlDatabase &conexao, bool linhaTodos)
{
  const QString colunas = QStringLiteral(
      "SELECT p.idProduto AS `Id. Produto`, p.codBarras AS `Cod. Barras`, p.nome AS Nome, p.referencia AS `Referência`, "
      "p.un AS `Unid.`, p.valVenda AS `Val. Venda`, pe.estoque AS Estoque, g.descricao AS Grupo, "
      "p.cstICMS AS `CST ICMS`, p.valAquisicao AS `Val. Aquisição`, p.pICMS AS `% ICMS`, p.custo AS Custo, g.tipo AS Tipo");
  QStringList sql;
  // UNION ALL pairs columns by position, so this row must keep the same thirteen columns in the
  // same order as colunas.
  if (linhaTodos)
    sql << QStringLiteral("(SELECT 0 AS `Id. Produto`, '' AS `Cod. Barras`, 'TODOS' AS Nome, '' AS `Referência`, "
                          "'' AS `Unid.`, 0 AS `Val. Venda`, 0 AS Estoque, '' AS Grupo, '' AS `CST ICMS`, 0 AS `Val. Aquisição`, "
                          "0 AS `% ICMS`, "
                          "0 AS Custo, '' AS Tipo)") << QStringLiteral("UNION ALL (");
  // The LEFT JOINs keep products that have no group or no stock row; their group and stock columns
  // come back null.
  sql << colunas
      << QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                        "LEFT JOIN produtos_estoque pe ON pe.idProduto = p.idProduto")
      << QStringLiteral("WHERE p.status = 'A' AND (p.idProduto LIKE '%%' OR g.tipo LIKE '%%' OR p.codBarras LIKE '%%' OR p.nome LIKE '%%' "
                        "OR p.un LIKE '%%' OR p.valVenda LIKE '%%' OR pe.estoque LIKE '%%' OR p.referencia LIKE '%%' "
                        "OR g.descricao LIKE '%%' OR p.custo LIKE '%%')");
  if (linhaTodos)
    sql << QStringLiteral(") ORDER BY `Id. Produto`");
  else
    sql << QStringLiteral("ORDER BY p.idProduto");
  return Escolher(dono, conexao, QStringLiteral("Lista auxiliar de Produtos"), sql, QStringLiteral("Id. Produto"), QStringLiteral("Nome"));
}

QString StatusEscolhido(const TRadioGroupEx *rg)
{
  const int i = rg->ItemIndex();
  // The letters depend on item position, so reordering the radio items changes the filter without
  // any compile error.
  return i == 0 ? QStringLiteral("A") : i == 1 ? QStringLiteral("I") : QString();
}

} // namespace uEscolhaLista
