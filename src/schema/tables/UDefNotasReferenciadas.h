#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `notas_referenciadas`: Documents referenced by a movement (NF-e by access key, model 1
// notes, coupons by ECF and COO numbers).
std::unique_ptr<TTabela> DefNotasReferenciadas();
