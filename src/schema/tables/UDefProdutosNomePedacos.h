#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `produtos_nome_pedacos`: for each product, the part of its name that starts at each of its
// characters (a blank excepted) and runs to the name's end. A name holds a text anywhere, even in
// the middle of a word, exactly when one of its pieces begins with that text, and a beginning is
// found through an index. Kept by triggers of its own on `produtos` for every writer, on each
// server from its own rows (never captured); filled from the products already there when the
// table is new to a database.
std::unique_ptr<TTabela> DefProdutosNomePedacos();
