#pragma once
// Pieces shared by the sources of the validators (Validadores.cpp and InscricaoEstadual.cpp).
#include <QString>

namespace validadores {

// The document number without the separators that people type, blanks around it dropped.
inline QString SemSeparadores(const QString &texto)
{
  QString s;
  for (const QChar c : texto.trimmed())
    if (c != u'.' && c != u'/' && c != u'-' && c != u' ')
      s.append(c);
  return s;
}

// Not empty and only the digits 0-9.
inline bool SoDigitos(const QString &s)
{
  for (const QChar c : s)
    if (c < u'0' || c > u'9')
      return false;
  return !s.isEmpty();
}

} // namespace validadores
