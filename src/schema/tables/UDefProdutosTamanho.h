#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `produtos_tamanho`: The price of a product in each size.
std::unique_ptr<TTabela> DefProdutosTamanho();
