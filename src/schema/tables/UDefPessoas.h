#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `pessoas`: The register of people.
std::unique_ptr<TTabela> DefPessoas();
