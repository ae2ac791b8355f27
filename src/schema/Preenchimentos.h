#pragma once
// Upgrade steps shared by several table definitions that fill columns old rows left empty.
#include "schema/Extras.h"

#include <QString>
#include <memory>

// Rows written before sizes existed (`idTamanho` NULL) get size 0, the size of items without one
// (a composition line of NULL size applies to every size, one of size 0 to size 0 only); acts while
// such rows remain.
std::unique_ptr<TExtras> ExtraTamanhoNulo(const QString &tabela, TOrdemExecucao fase);
