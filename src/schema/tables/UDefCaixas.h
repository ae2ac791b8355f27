#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `caixas`: Cash registers and bank accounts (tipo), with the bank-slip settings of bank
// accounts.
std::unique_ptr<TTabela> DefCaixas();
