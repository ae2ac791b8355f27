#pragma once
// Business object of the company row: the generic operations only.
#include "data/Blo.h"
#include "data/dto/EmpresaDto.h"

class TEmpresaBlo : public TBLO<TEmpresaDto>
{
public:
  using TBLO::TBLO;
};
