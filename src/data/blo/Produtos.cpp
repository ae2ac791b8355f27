/*
 * Extends the generic product select by inserting and appending lines in its list.
 */
#include "data/blo/Produtos.h"

QStringList TProdutosBlo::GetDefaultSelect() const
{
  QStringList sql = TBLO::GetDefaultSelect();
  sql.insert(1, QStringLiteral("  e.estoque,"));
  sql.insert(2, QStringLiteral("  g.descricao AS nomeGrupoProduto,"));
  sql << QStringLiteral("  JOIN produtos_estoque AS e ON (e.idProduto      = produtos.idProduto)")
      << QStringLiteral("  JOIN grupo_produtos   AS g ON (g.idGrupoProduto = produtos.idGrupoProduto)");
  return sql;
}
