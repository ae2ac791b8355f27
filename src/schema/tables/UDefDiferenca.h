#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `diferenca`: Credit and debit differences recorded for a person.
std::unique_ptr<TTabela> DefDiferenca();
