#pragma once
// Stock totals are kept by triggers alone. Each function returns a new holder with the bodies of
// one table's triggers (after insert, after update, before delete); the caller owns it.
#include "schema/SQL.h"

#include <memory>

std::unique_ptr<TSQL> SQLItens();
std::unique_ptr<TSQL> SQLItensGrade();
std::unique_ptr<TSQL> SQLItensComposicao();
std::unique_ptr<TSQL> SQLMovimentacao();
std::unique_ptr<TSQL> SQLProdutos();
std::unique_ptr<TSQL> SQLEstoque();
std::unique_ptr<TSQL> SQLGrade();
std::unique_ptr<TSQL> SQLProdutosEstoque();
