#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `classificacao`: Customer classes with the text and highlight colours used in lists.
std::unique_ptr<TTabela> DefClassificacao();
