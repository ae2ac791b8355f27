#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `entrega_itens`: The items of a delivery with their delivered and returned quantities.
std::unique_ptr<TTabela> DefEntregaItens();
