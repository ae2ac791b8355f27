#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `qmc`: One table, tab, room or delivery slot of the occupation map (tipo 0 table, 1 tab, 2
// room, 3 delivery), with its display code, the table it was attached to and the sale open on it.
std::unique_ptr<TTabela> DefQmc();
