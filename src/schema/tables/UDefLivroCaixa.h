#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `livro_caixa`: The cash book, with the triggers that keep its monthly totals
// (livro_caixa_mes); with change capture the bodies go inside the capture triggers.
std::unique_ptr<TTabela> DefLivroCaixa(bool sincronizar);
