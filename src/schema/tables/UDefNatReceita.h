#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `nat_receita`: PIS/COFINS revenue natures per CST.
std::unique_ptr<TTabela> DefNatReceita();
