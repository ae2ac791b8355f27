#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `mensagens`: Messages between users of the access control.
std::unique_ptr<TTabela> DefMensagens();
