#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `estoque_multiplo`: Stock totals of a product per stock location.
std::unique_ptr<TTabela> DefEstoqueMultiplo();
