#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `movimentacao_produto_dia`: a product's net movement per day, kept by the triggers of the
// items, consumptions, movements and CFOPs, so that the stock before a date reads the days of one
// product instead of its whole history.
std::unique_ptr<TTabela> DefMovimentacaoProdutoDia();
