#pragma once
#include "schema/Tabela.h"

#include <memory>

// The fuel station's tables besides `tanques` and `bicos`, filled by the pump integration and read
// by the fiscal books: the tanks' daily readings, the pumps and their seals, the fuellings, the
// nozzles' totalizer readings at shift openings and the recorded breaks of a nozzle's totalizer.
std::unique_ptr<TTabela> DefTanqueLeitura();
std::unique_ptr<TTabela> DefBombas();
std::unique_ptr<TTabela> DefBombasLacres();
std::unique_ptr<TTabela> DefAbastecimentos();
std::unique_ptr<TTabela> DefEncerrantes();
std::unique_ptr<TTabela> DefDescontinuidadeEncerrante();
