#pragma once
// Reads and writes the stored grid layouts.
#include "data/Blo.h"
#include "data/dto/ConfigForm.h"

class TConfigFormBlo : public TBLO<TConfigFormDto>
{
public:
  using TBLO::TBLO;

  // The generic select with the operator's display name joined in.
  QStringList GetDefaultSelect() const override;
  // The rows of this product for the operator, screen and grid view.
  TReturnObjLstDto<TConfigFormDto> Select(int aIdOperador, const QString &aForm, const QString &aObjeto);
};
