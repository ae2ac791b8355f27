#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `itens_compras`: The items of a purchase order.
std::unique_ptr<TTabela> DefItensCompras();
