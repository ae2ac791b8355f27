#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `impostos`: Tax rules per CFOP, product group, NCM and direction.
std::unique_ptr<TTabela> DefImpostos();
