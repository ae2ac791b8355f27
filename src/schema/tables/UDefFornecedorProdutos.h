#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `fornecedor_produtos`: The supplier's own code of a product and the conversion factor from
// the supplier's unit, used when supplier NF-e files are imported.
std::unique_ptr<TTabela> DefFornecedorProdutos();
