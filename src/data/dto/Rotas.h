#pragma once
// One delivery route of table `rotas` and its delivery fee.
#include "data/Campos.h"
#include "data/Dto.h"

class TRotasDto : public TDto
{
public:
  QString GetTableName() const override;

  TIntegerField IdRota{this, "idRota", {}, TKeyField::AutoInc};
  TStringField Nome{this, "nome"};
  TCurrencyField TaxaEntrega{this, "taxaEntrega", {}, 2};
};
