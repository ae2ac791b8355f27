#include "data/dto/Produtos.h"

TProdutosDto::TProdutosDto()
{
  // The stock total is read from the column `estoque` of the joined stock-total table.
  EstoqueTotal.SetPropertyName(QStringLiteral("EstoqueTotal"));
}

QString TProdutosDto::GetTableName() const { return QStringLiteral("produtos"); }
