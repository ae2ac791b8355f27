#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `livro_caixa_mes`: the credits and debits of the cash book per box, payment type and month,
// kept by the cash book's triggers so that a balance before a date reads a few rows instead of the
// whole history.
std::unique_ptr<TTabela> DefLivroCaixaMes();
