#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `acesso_operadores`: Users of the access control.
std::unique_ptr<TTabela> DefAcessoOperadores();
