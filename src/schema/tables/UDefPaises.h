#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `paises`: Countries by their four-digit code.
std::unique_ptr<TTabela> DefPaises();
