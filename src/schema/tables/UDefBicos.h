#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `bicos`: the nozzles of the fuel pumps and the tank each draws from.
std::unique_ptr<TTabela> DefBicos();
