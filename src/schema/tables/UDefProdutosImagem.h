#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `produtos_imagem`: Product pictures stored as Base64 text.
std::unique_ptr<TTabela> DefProdutosImagem();
