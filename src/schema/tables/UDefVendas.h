#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `vendas`: One sale, order or tab.
// The flag says whether the installation is synchronised; it only chooses which upgrade
// steps are attached, never the columns, keys or version.
std::unique_ptr<TTabela> DefVendas(bool sincronizar);
// The registered definition: the base one with the additions of its extension.
std::unique_ptr<TTabela> DefVendasVRZM(bool sincronizar);
