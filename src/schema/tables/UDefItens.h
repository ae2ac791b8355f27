#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `itens`: The items of a movement with quantity, value and the full tax detail of each item
// (ICMS, ICMS ST, IPI, import tax, PIS, COFINS, FCP), plus the NF-e groups for vehicles, medicines
// and fuel.
// The flag says whether the installation is synchronised; it only chooses which upgrade
// steps are attached, never the columns, keys or version.
std::unique_ptr<TTabela> DefItens(bool sincronizar);
