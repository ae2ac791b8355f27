#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `cest`: CEST codes per NCM.
std::unique_ptr<TTabela> DefCest();
