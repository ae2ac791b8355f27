#pragma once
// Business object of the food-ordering platforms' events (table `vendas_eventos`): the generic
// one, with no operation of its own.
#include "data/Blo.h"
#include "data/dto/VendasEventos.h"

class TVendasEventosBlo : public TBLO<TVendasEventosDto>
{
public:
  using TBLO::TBLO;
};
