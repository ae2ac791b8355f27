#pragma once
// Data object of table `cd_relatorios`: one saved report cube (the cube it belongs to, the name
// the user gave it, the statement, the filters and the layout).
#include "data/Campos.h"
#include "data/Dto.h"

class TCdRelatoriosDto : public TDto
{
public:
  TCdRelatoriosDto() { SQL.SetPropertyName(QStringLiteral("SQL")); }
  QString GetTableName() const override { return QStringLiteral("cd_relatorios"); }

  TIntegerField IdRelatorios{this, "idRelatorios", "", TKeyField::AutoInc};
  TStringField Cubo{this, "cubo"};
  TStringField Nome{this, "nome"};
  TStringField SQL{this, "sql"};
  TStringField Filtros{this, "filtros"};
  TStringField Config{this, "config"};
};
