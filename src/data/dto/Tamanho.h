#pragma once
// One pizza size of table `tamanho`: its number of slices and the largest number of flavours it
// may carry.
#include "data/Campos.h"
#include "data/Dto.h"

class TTamanhoDto : public TDto
{
public:
  QString GetTableName() const override;

  TIntegerField IdTamanho{this, "idTamanho", {}, TKeyField::AutoInc};
  TStringField Nome{this, "nome"};
  TIntegerField QtdeFatias{this, "qtdeFatias"};
  TIntegerField QtdeSabores{this, "qtdeSabores"};
};
