#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `vendas_eventos`: Events polled from the food-ordering platforms.
std::unique_ptr<TTabela> DefVendasEventos();
