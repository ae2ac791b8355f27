#pragma once
#include "schema/Tabela.h"

#include <memory>

// Table `conhecimento_transporte`: the freight transport documents the company received, read by
// the accounting export.
std::unique_ptr<TTabela> DefConhecimentoTransporte();
