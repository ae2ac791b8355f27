#include "core/ItensCodigo.h"

#include "core/Exceptions.h"


QString GetCodigo(const QString &item)
{
  const qsizetype fim = item.indexOf(u']');
  if (fim < 0)
    return {};
  const qsizetype inicio = item.indexOf(u'[') + 1;
  return fim > inicio ? item.mid(inicio, fim - inicio) : QString();
}

QString GetTextoItem(const QString &item, int modo)
{
  const qsizetype fim = item.indexOf(u']');
  if (fim < 0)
    return {};
  if (modo == 0)
    return item.mid(fim + 1).trimmed();
  if (modo == 1) {
    const qsizetype inicio = item.indexOf(u'[');
    return inicio > 0 ? item.left(inicio).trimmed() : QString();
  }
  return {};
}

QVariant ExtrairCodigo(const QString &item)
{
  if (!item.contains(u']'))
    return -1;
  return GetCodigo(item);
}

QString RemoverCodigo(const QString &item)
{
  QString s = item.trimmed();
  const qsizetype abre = s.indexOf(u'[');
  const qsizetype fecha = s.indexOf(u']');
  if (abre < 0) {
    if (s.startsWith(u'-'))
      s.remove(0, 1);
  } else if (fecha > abre) {
    s.remove(abre, fecha - abre + 1);
  }
  return s.trimmed();
}

int IndexOfCodigo(const QStringList &lista, const QString &codigo, int indicePadrao, bool codigoNoFim)
{
  if (lista.isEmpty())
    return -1;
  const QString procurado = u'[' + codigo + u']';
  for (qsizetype i = 0; i < lista.size(); ++i) {
    const QString &item = lista[i];
    QString parte;
    if (codigoNoFim) {
      const qsizetype abre = item.indexOf(u'[');
      parte = abre < 0 ? item : item.mid(abre);
    } else {
      parte = item.left(item.indexOf(u']') + 1);
    }
    if (parte.trimmed() == procurado)
      return static_cast<int>(i);
  }
  return indicePadrao;
}
