#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `entrada_operadores`: Openings and closings of a cash register.
std::unique_ptr<TTabela> DefEntradaOperadores();
