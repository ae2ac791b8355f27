#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `tabela_precos`: Price tables, each with a state, a name and a sales commission.
std::unique_ptr<TTabela> DefTabelasPrecos();
