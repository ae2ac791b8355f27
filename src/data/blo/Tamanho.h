#pragma once
// Business object of the pizza sizes (`tamanho`): the generic one, with no operation of its own.
#include "data/Blo.h"
#include "data/dto/Tamanho.h"

class TTamanhoBlo : public TBLO<TTamanhoDto>
{
public:
  using TBLO::TBLO;
};
