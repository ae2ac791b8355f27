#pragma once
// Written by tools/gen_tables.py from the table definitions; kept by hand from here on.
#include "schema/Tabela.h"

#include <memory>

// Table `solicitacao_itens`: The items of an internal material request.
std::unique_ptr<TTabela> DefSolicitacaoItens();
