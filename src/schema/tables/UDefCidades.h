#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `cidades`: Municipalities by their seven-digit IBGE code, with state.
std::unique_ptr<TTabela> DefCidades();
