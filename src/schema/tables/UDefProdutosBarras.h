#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `produtos_barras`: Additional bar codes of a product.
std::unique_ptr<TTabela> DefProdutosBarras();
