#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `sql_sync`: The change log for synchronisation with an online server.
std::unique_ptr<TTabela> DefSqlSync();
