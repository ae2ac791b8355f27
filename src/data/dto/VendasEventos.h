#pragma once
// One event received from a food-ordering platform (table `vendas_eventos`): `id` is the
// platform's event id, `code` the event code ("PLACED"), `correlationId` the platform's order,
// `createdAt` the event time, `integrated` 0 or 1, `tpDeliveryWeb` the platform channel.
#include "data/Campos.h"
#include "data/Dto.h"

#include <QString>

class TVendasEventosDto : public TDto
{
public:
  QString GetTableName() const override;

  TStringField Id{this, "id", "", TKeyField::PrimaryKey};
  TStringField Code{this, "code"};
  TStringField CorrelationId{this, "correlationId"};
  TDateTimeField CreatedAt{this, "createdAt"};
  TIntegerField Integrated{this, "integrated"};
  TIntegerField TpDeliveryWeb{this, "tpDeliveryWeb"};
};
