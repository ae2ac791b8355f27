#pragma once
// One city of table `cidades`, keyed by its code.
#include "data/Campos.h"
#include "data/Dto.h"

class TCidadesDto : public TDto
{
public:
  QString GetTableName() const override;

  TStringField CodCidade{this, "codCidade", {}, TKeyField::PrimaryKey};
  TStringField Uf{this, "uf"};
  TStringField Cidade{this, "cidade"};
};
