#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `estoque`: Stock locations (storage places).
// The flag says whether the installation is synchronised; it only chooses which upgrade
// steps are attached, never the columns, keys or version.
std::unique_ptr<TTabela> DefEstoque(bool sincronizar);
