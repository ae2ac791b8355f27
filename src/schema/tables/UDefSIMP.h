#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `simp`: ANP fuel product codes with their product names.
std::unique_ptr<TTabela> DefSIMP();
