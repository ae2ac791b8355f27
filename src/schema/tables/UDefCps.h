#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `cps`: Service codes of the service list (item codes used on NFS-e).
std::unique_ptr<TTabela> DefCps();
