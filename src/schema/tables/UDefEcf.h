#pragma once
#include "schema/Tabela.h"

#include <memory>

// Tables of the fiscal printers: `ecf` (the printers), `reducoes` (their daily reductions) and
// `totalizadores` (the partial totals of a reduction), read by the fiscal book files.
std::unique_ptr<TTabela> DefEcf();
std::unique_ptr<TTabela> DefReducoes();
std::unique_ptr<TTabela> DefTotalizadores();
