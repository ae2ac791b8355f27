#pragma once
// The database side of the sealed secrets: whether sealed values exist, and the claim of a new
// installation key, which this module gives the sealing.
#include "core/Segredo.h"

#include <QSqlDatabase>

// Whether table `configuracoes` of conexao holds a value in a sealed form (the read joins the
// connection's open transaction). Raises EDatabaseError when the table cannot be read.
bool ExistemSegredosSelados(const QSqlDatabase &conexao);
