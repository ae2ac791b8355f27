#pragma once
// A business object's select as the tests compare it: its lines, then one line with the values
// it binds, in order.
#include "data/Blo.h"

#include <QStringList>

inline QStringList ComValores(const TComandoSql &comando)
{
  QStringList valores;
  for (const QVariant &v : comando.Valores)
    valores << v.toString();
  return QStringList(comando.Linhas) << QStringLiteral("valores: ") + valores.join(QStringLiteral(" | "));
}
