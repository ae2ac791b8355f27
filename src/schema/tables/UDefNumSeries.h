#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `num_series`: Serial numbers of products, with the entry and exit movements that took each
// serial number in and out.
std::unique_ptr<TTabela> DefNumSeries();
