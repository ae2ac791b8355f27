#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `produtos_opcionais`: Optional items (extras) offered with a product.
std::unique_ptr<TTabela> DefProdutosOpcionais();
