#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `estoque_grade`: Stock totals per product grid variant.
std::unique_ptr<TTabela> DefEstoqueGrade();
