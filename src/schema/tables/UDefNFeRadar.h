#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `nfe_radar`: NF-e addressed to the company, as returned by the NF-e distribution query.
std::unique_ptr<TTabela> DefNFeRadar();
