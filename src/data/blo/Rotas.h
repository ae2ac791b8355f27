#pragma once
// Business object of the delivery routes (`rotas`): the generic one, with no operation of its own.
#include "data/Blo.h"
#include "data/dto/Rotas.h"

class TRotasBlo : public TBLO<TRotasDto>
{
public:
  using TBLO::TBLO;
};
