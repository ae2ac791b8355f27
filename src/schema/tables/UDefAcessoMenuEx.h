#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `acesso_menuex`: Extended rights per module, menu item and form.
std::unique_ptr<TTabela> DefAcessoMenuEx();
