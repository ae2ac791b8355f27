#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `nat_op`: Operation natures (natureza de operação) with direction, the note text, whether
// products are altered and whether the nature is a transfer.
std::unique_ptr<TTabela> DefNatOp();
