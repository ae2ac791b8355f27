#include "data/dto/TipoPg.h"

QString TTipoPgDto::GetTableName() const { return QStringLiteral("tipo_pg"); }

TTipoPgDto *TListaTipoPg::Find(const QString &CodTipoPg) const
{
  for (TTipoPgDto *tipo : *this)
    if (tipo->CodTipoPg.Value() == CodTipoPg)
      return tipo;
  return nullptr;
}
