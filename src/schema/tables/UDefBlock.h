#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `block`: The update lock: the serial number of the machine that holds it.
std::unique_ptr<TTabela> DefBlock();
