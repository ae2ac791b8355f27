#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `bancos`: Banks by their code (up to five characters).
std::unique_ptr<TTabela> DefBancos();
