#pragma once
// Readers of the builder's query rows, shared by its sources.
#include "core/Calculo.h"
#include "core/Currency.h"
#include "core/Exceptions.h"
#include "platform/nfe/DocumentoNFe.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace emissaonfe::raiz {

inline QString Texto(const QSqlRecord &r, const char *campo)
{
  return r.value(QLatin1String(campo)).toString();
}

inline Currency Moeda(const QSqlRecord &r, const char *campo)
{
  return LerMoedaSql(r.value(QLatin1String(campo)));
}

// A whole number read from a text; anything else raises " " + label + " inválido".
inline int InteiroRotulado(const QString &texto, const QString &rotulo)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  if (!ok)
    throw EConvertError(u' ' + rotulo + QStringLiteral(" inválido"));
  return n;
}

inline int InteiroRotulado(const QSqlRecord &r, const char *campo, const QString &rotulo)
{
  return InteiroRotulado(Texto(r, campo), rotulo);
}

// A whole number, or the default when the text is none.
inline int InteiroOu(const QString &texto, int padrao)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

inline QString Dec(const Currency &v, int casas)
{
  return nfe::Decimal(v, casas);
}

// p % of v, at four decimals.
inline Currency Percentual(const Currency &p, const Currency &v)
{
  return Currency::FromRatio(static_cast<__int128>(p.Raw()) * v.Raw(), static_cast<__int128>(100) * Currency::Scale);
}

} // namespace emissaonfe::raiz
