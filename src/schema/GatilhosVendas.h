#pragma once
// Open orders and their sales are kept linked by triggers. Each function returns a new holder with
// the bodies of one table's triggers (after insert, after update, delete); the caller owns it.
#include "schema/SQL.h"

#include <QStringList>
#include <memory>

std::unique_ptr<TSQL> SQLVendas();
std::unique_ptr<TSQL> SQLItensVendas();

// Body of `vendas_before_insert_tr`, a trigger of its own in both capture modes: it finds the sale
// already open on the new sale's order row and, for a client that asks (@Mobile = 1), takes its key.
QStringList CorpoVendasAntesInserir();
