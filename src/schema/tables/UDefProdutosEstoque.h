#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `produtos_estoque`: The current stock total of each product, updated by the triggers of the
// movement items.
std::unique_ptr<TTabela> DefProdutosEstoque();
