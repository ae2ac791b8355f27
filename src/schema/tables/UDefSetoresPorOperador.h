#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `setores_por_operador`: The sector, person, mobile password and release rights (processes,
// discount, customer) of each operator.
std::unique_ptr<TTabela> DefSetoresPorOperador();
