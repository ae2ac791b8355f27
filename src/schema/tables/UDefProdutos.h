#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// The width of a product's name, which the pieces of the names share.
inline constexpr int kLarguraNomeProduto = 60;

// Table `produtos`: The product register.
// The flag says whether the installation is synchronised; it only chooses which upgrade
// steps are attached, never the columns, keys or version.
std::unique_ptr<TTabela> DefProdutos(bool sincronizar);
// The registered definition: the base one with the additions of its extension.
std::unique_ptr<TTabela> DefProdutosVRZM(bool sincronizar);
