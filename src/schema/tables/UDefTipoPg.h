#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `tipo_pg`: Payment types.
std::unique_ptr<TTabela> DefTipoPg(bool sincronizar);
