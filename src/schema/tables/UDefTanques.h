#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `tanques`: the fuel tanks of a product, listed by the NF-e item form for the tank an entry
// of fuel is unloaded into.
std::unique_ptr<TTabela> DefTanques();
