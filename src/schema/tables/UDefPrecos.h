#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `precos`: The price of a product in a price table, with the minimum quantity from which
// that price applies.
std::unique_ptr<TTabela> DefPrecos();
