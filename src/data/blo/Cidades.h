#pragma once
// Business object of the cities (`cidades`): the generic one, with no operation of its own.
#include "data/Blo.h"
#include "data/dto/Cidades.h"

class TCidadesBlo : public TBLO<TCidadesDto>
{
public:
  using TBLO::TBLO;
};
