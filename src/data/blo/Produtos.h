#pragma once
// Business object of table `produtos`: every select carries the product's stock total and its
// group's description. Both are inner joins, so a product without a stock-total row or without a
// group is not listed.
#include "data/Blo.h"
#include "data/dto/Produtos.h"

class TProdutosBlo : public TBLO<TProdutosDto>
{
public:
  using TBLO::TBLO;

  // The generic select with "  e.estoque," and "  g.descricao AS nomeGrupoProduto," right after
  // "SELECT" and the joins of the stock-total and group tables after the FROM line. A filter on a
  // column that the joined tables have too must be qualified ("produtos.idProduto").
  QStringList GetDefaultSelect() const override;
};
