/*
 * Reads the grade rows of a movement item, with the grade's name joined in.
 */
#include "movements/ItensGrade.h"

namespace movimentos {

QStringList TItensGradeBlo::GetDefaultSelect() const
{
  QStringList l = TBLO::GetDefaultSelect();
  // Index 1 puts the name column right after the select's first line, ahead of the remaining
  // columns.
  l.insert(1, QStringLiteral("  g.nome AS grade,"));
  l << QStringLiteral("  LEFT JOIN grade AS g ON (g.idGrade = itens_grade.idGrade)");
  return l;
}

TReturnObjLstDto<TItensGradeDto> TItensGradeBlo::SelectByIdMovimentacaoItem(int64_t idMovimentacaoItem)
{
  return GetList(TComandoSql{GetDefaultSelect() << QStringLiteral("WHERE itens_grade.idMovimentacaoItem = ?"),
                             {qint64(idMovimentacaoItem)}});
}

} // namespace movimentos
