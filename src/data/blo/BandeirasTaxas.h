#pragma once
// Business object of the card fees (table `bandeiras_taxas`).
#include "data/Blo.h"
#include "data/dto/BandeirasTaxas.h"

#include <QStringList>
#include <cstdint>

class TBandeirasTaxasBlo : public TBLO<TBandeirasTaxasDto>
{
public:
  using TBLO::TBLO;

  // The generic select with the machine's financial company and its name; SelectAll uses it too.
  QStringList GetDefaultSelect() const override;

  // The fee rows of the POS machine aValue in brand order, followed by one new row (state Insert,
  // `debito` 0, no machine id) for every known card brand after the last stored one; the caller
  // fills the machine id before posting them. On a failed select no row is added.
  TReturnObjLstDto<TBandeirasTaxasDto> SelectByMaquineta(int32_t aValue);
  // The statement of SelectByMaquineta.
  TComandoSql LinhasSelectByMaquineta(int32_t aValue) const;
};
