#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `logs`: The access control's log.
std::unique_ptr<TTabela> DefLogs();
