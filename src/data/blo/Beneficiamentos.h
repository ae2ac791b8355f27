#pragma once
// The business object of the processing records (`beneficiamentos`): the generic reads and writes,
// with the raw product's name joined in.
#include "data/Blo.h"
#include "data/dto/Beneficiamentos.h"

class TBeneficiamentosBlo : public TBLO<TBeneficiamentosDto>
{
public:
  using TBLO::TBLO;

  // The generic select with "  p.nome," after its first line and the product joined at its end.
  QStringList GetDefaultSelect() const override;
};
