#pragma once
// Business object of the saved report cubes: the generic operations only.
#include "data/Blo.h"
#include "data/dto/CdRelatorios.h"

class TCdRelatoriosBlo : public TBLO<TCdRelatoriosDto>
{
public:
  using TBLO::TBLO;
};
