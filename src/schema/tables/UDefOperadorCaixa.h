#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `operador_caixa`: Which operator may work on which cash register.
std::unique_ptr<TTabela> DefOperadorCaixa();
