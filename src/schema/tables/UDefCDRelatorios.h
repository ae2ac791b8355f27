#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `cd_relatorios`: Saved pivot-cube reports.
std::unique_ptr<TTabela> DefCDRelatorios();
