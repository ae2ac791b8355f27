#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `pontuacao_fidelidade`: Loyalty points credited per sale and debited per movement.
std::unique_ptr<TTabela> DefPontuacaoFidelidade();
