#pragma once
// Open orders and their sales are kept linked by triggers. Each function returns a new holder with
// the bodies of one table's triggers (after insert, after update, delete); the caller owns it.
#include "schema/SQL.h"

#include <memory>

std::unique_ptr<TSQL> SQLVendas();
std::unique_ptr<TSQL> SQLItensVendas();
