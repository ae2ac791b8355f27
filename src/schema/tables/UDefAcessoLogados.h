#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `acesso_logados`: Users currently logged in.
std::unique_ptr<TTabela> DefAcessoLogados();
