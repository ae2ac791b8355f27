#include "schema/GatilhosEstoque.h"

std::unique_ptr<TSQL> SQLItens() { return std::make_unique<TSQL>(); }
std::unique_ptr<TSQL> SQLItensGrade() { return std::make_unique<TSQL>(); }
std::unique_ptr<TSQL> SQLItensComposicao() { return std::make_unique<TSQL>(); }
std::unique_ptr<TSQL> SQLMovimentacao() { return std::make_unique<TSQL>(); }
std::unique_ptr<TSQL> SQLProdutos() { return std::make_unique<TSQL>(); }
std::unique_ptr<TSQL> SQLEstoque() { return std::make_unique<TSQL>(); }
std::unique_ptr<TSQL> SQLGrade() { return std::make_unique<TSQL>(); }
std::unique_ptr<TSQL> SQLProdutosEstoque() { return std::make_unique<TSQL>(); }
