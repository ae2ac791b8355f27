#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `tamanho`: Pizza and portion sizes with the number of slices and of flavours allowed.
std::unique_ptr<TTabela> DefTamanho();
