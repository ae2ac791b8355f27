#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `contas_caixa`: The chart of cash accounts (dotted codes such as "1.01") with its type,
// entry direction, the income-statement flags and the transfer flag.
std::unique_ptr<TTabela> DefContasCaixa();
