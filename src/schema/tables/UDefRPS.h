#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `rps`: The pool of RPS numbers with their verification codes.
std::unique_ptr<TTabela> DefRPS();
