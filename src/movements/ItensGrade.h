#pragma once
// The grade (size/colour) quantities of a movement item, rows of `itens_grade`, as data objects of
// the generic framework, and their business object.
#include "data/Blo.h"
#include "data/Campos.h"
#include "data/Dto.h"
#include "data/ObjListDto.h"

#include <QSqlDatabase>
#include <QStringList>
#include <cstdint>

namespace movimentos {

class TItensGradeDto : public TDto
{
public:
  QString GetTableName() const override { return QStringLiteral("itens_grade"); }

  TInt64Field IdItensGrade{this, "idItensGrade", "", TKeyField::AutoInc};
  TInt64Field IdMovimentacaoItem{this, "idMovimentacaoItem"};
  TInt64Field IdGrade{this, "idGrade"};
  // The grade's name, joined from `grade`; never written.
  TStringField Grade{this, "grade", "Grade", TKeyField::ForeignField, "", 30};
  TIntegerField Qtde{this, "qtde", "Qtde."};
};

class TListaItensGrade : public TObjLstDto<TItensGradeDto>
{
public:
  TListaItensGrade() : TObjLstDto<TItensGradeDto>(true) {}
};

class TItensGradeBlo : public TBLO<TItensGradeDto>
{
public:
  using TBLO::TBLO;

  // The generic select with the grade's name (left join of `grade`).
  QStringList GetDefaultSelect() const override;
  // The grade rows of one item.
  TReturnObjLstDto<TItensGradeDto> SelectByIdMovimentacaoItem(int64_t idMovimentacaoItem);
};

} // namespace movimentos
