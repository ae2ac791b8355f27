#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `servicos`: Service invoices (NFS-e and their RPS).
std::unique_ptr<TTabela> DefServicos();
