#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `entrega`: The delivery of a sale.
std::unique_ptr<TTabela> DefEntrega();
