#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `ncm`: NCM codes with the approximate tax percentages (federal for national and imported
// goods, state and municipal).
std::unique_ptr<TTabela> DefNcm();
