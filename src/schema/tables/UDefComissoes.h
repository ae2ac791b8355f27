#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `comissoes`: Commission entries of a seller.
std::unique_ptr<TTabela> DefComissoes();
// The registered definition: the base one with the additions of its extension.
std::unique_ptr<TTabela> DefComissoesVRZM();
