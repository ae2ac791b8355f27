#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `similares`: Groups of similar products (produtos.idSimilar).
std::unique_ptr<TTabela> DefSimilares();
