#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `config_form`: Per-operator grid and screen layouts.
std::unique_ptr<TTabela> DefConfigForm();
