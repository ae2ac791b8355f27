#pragma once
// The sale row in the tests that follow it through its readers: rows filled column by column and
// compared by column name.
#include "data/dto/Vendas.h"

#include <QDate>
#include <QStringList>
#include <QTime>

namespace apoiolinhavenda {

// A value of the field's kind, different for each position i (the server cuts a text to its column).
inline void PreencherCampo(TBaseField &campo, int i)
{
  switch (campo.FieldType()) {
  case TFieldType::String:
    dynamic_cast<TStringField &>(campo).SetValue(QStringLiteral("%1%2").arg(i % 10).arg(campo.FieldName()));
    break;
  case TFieldType::Integer:
    dynamic_cast<TIntegerField &>(campo).SetValue(10 + i);
    break;
  case TFieldType::Int64:
    dynamic_cast<TInt64Field &>(campo).SetValue(1000 + i);
    break;
  case TFieldType::Currency:
    dynamic_cast<TCurrencyField &>(campo).SetValue(Currency::FromRaw((i + 1) * Currency::Scale + 1200));
    break;
  case TFieldType::Date:
    dynamic_cast<TDateField &>(campo).SetValue(QDate(2026, 3, 1).addDays(i % 20));
    break;
  case TFieldType::Time:
    dynamic_cast<TTimeField &>(campo).SetValue(QTime(13, 14, 15).addSecs(i));
    break;
  default:
    break;
  }
}

// The columns where two rows differ, by name, with both values ("NULL" for a null field).
inline QString Diferencas(const TVendasDto &a, const TVendasDto &b)
{
  const auto texto = [](const TBaseField *c) { return c->IsNull() ? QStringLiteral("NULL") : c->GetValueToSQL(); };
  QStringList r;
  for (qsizetype i = 0; i < a.Fields().size(); ++i) {
    const TBaseField *x = a.Fields()[i];
    const TBaseField *y = b.Fields()[i];
    if (x->KeyField() != TKeyField::ForeignField && texto(x) != texto(y))
      r << x->FieldName() + QStringLiteral(": ") + texto(x) + QStringLiteral(" <> ") + texto(y);
  }
  return r.join(QStringLiteral("; "));
}

// The columns of a row that hold a value.
inline QString NaoNulos(const TVendasDto &v)
{
  QStringList r;
  for (const TBaseField *campo : v.Fields())
    if (!campo->IsNull())
      r << campo->FieldName();
  return r.join(QStringLiteral(", "));
}

} // namespace apoiolinhavenda
