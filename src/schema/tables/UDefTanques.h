#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `tanques`: the fuel tanks of a station and the product each holds.
std::unique_ptr<TTabela> DefTanques();
