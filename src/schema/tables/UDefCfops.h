#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `cfops`: CFOP codes with their operation nature, description and stock flag (estoque).
std::unique_ptr<TTabela> DefCfops(bool sincronizar);
