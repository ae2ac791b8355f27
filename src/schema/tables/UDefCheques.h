#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `cheques`: Cheques with bank, agency, account, number, value, dates, state and owner,
// linked to an account (idConta).
std::unique_ptr<TTabela> DefCheques();
