#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `solicitacao`: Internal material requests of an operator and sector, with their state,
// request and answer times and reasons.
std::unique_ptr<TTabela> DefSolicitacao();
