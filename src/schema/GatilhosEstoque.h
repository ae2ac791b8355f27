#pragma once
// Stock totals are kept by triggers alone. Each function returns a new holder with the bodies of
// one table's triggers (after insert, after update, before delete); the caller owns it.
#include "schema/SQL.h"
#include "schema/Tabela.h"

#include <memory>

std::unique_ptr<TSQL> SQLItens();
std::unique_ptr<TSQL> SQLItensGrade();
std::unique_ptr<TSQL> SQLItensComposicao();
std::unique_ptr<TSQL> SQLMovimentacao();
std::unique_ptr<TSQL> SQLProdutos();
std::unique_ptr<TSQL> SQLEstoque();
std::unique_ptr<TSQL> SQLGrade();
std::unique_ptr<TSQL> SQLProdutosEstoque();

// Steps of every schema build that create the total rows still missing: the first place "GERAL",
// the place and place grid totals, the place totals of a single place copied from the product
// totals (estoque); the grid totals (grade); the product and place totals of products (produtos).
void AdicionarSementesEstoque(TTabela &tabela);
void AdicionarSementesGrade(TTabela &tabela);
void AdicionarSementesProdutos(TTabela &tabela);
