#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `acesso_menu`: Rights of each user or profile per module and menu item.
std::unique_ptr<TTabela> DefAcessoMenus();
