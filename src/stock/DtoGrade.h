#pragma once
// The grades of a grade product (table `grade`), each with its stock from `estoque_grade`.
#include "data/Blo.h"
#include "data/Campos.h"
#include "data/Dto.h"

class TGradeDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("grade"); }

  TInt64Field IdGrade{this, "idGrade", "ID", TKeyField::AutoInc};
  TInt64Field IdProduto{this, "idProduto"};
  TStringField Nome{this, "nome", "Nome", TKeyField::Normal, {}, 30};
  // Joined from estoque_grade; never written.
  TCurrencyField Estoque{this, "estoque", "Estoque", 3, {}, TKeyField::ForeignField};
};

class TGradeBlo : public TBLO<TGradeDto>
{
public:
  using TBLO::TBLO;
  // The generic select with "  e.estoque," as its second line and the grade's stock joined.
  QStringList GetDefaultSelect() const override
  {
    QStringList sql = TBLO::GetDefaultSelect();
    sql.insert(1, QStringLiteral("  e.estoque,"));
    sql << QStringLiteral("  LEFT JOIN estoque_grade AS e ON (e.idGrade = grade.idgrade AND e.idProduto = grade.idProduto)");
    return sql;
  }
};
