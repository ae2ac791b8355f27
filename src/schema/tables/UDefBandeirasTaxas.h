#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `bandeiras_taxas`: The fees of each card brand on a POS machine.
std::unique_ptr<TTabela> DefBandeirasTaxas();
