#pragma once
// The cells of a pivot as one text: rows by "|", cells by ";", numbers shortest.
#include "reports/CuboPivo.h"

#include <QStringList>

inline QString TextoCelulasCubo(const TCuboPivo &p)
{
  QStringList linhas;
  for (const QVariantList &l : p.Celulas()) {
    QStringList c;
    for (const QVariant &v : l)
      c << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 6) : v.toString());
    linhas << c.join(u';');
  }
  return linhas.join(u'|');
}
