#include "data/LiteralSQL.h"

namespace LiteralSQL {

QString Texto(const QString &aTexto)
{
  QString r;
  r.reserve(aTexto.size() + 2);
  r += u'\'';
  for (QChar c : aTexto) {
    if (c == u'\'' || c == u'\\')
      r += c;
    r += c;
  }
  r += u'\'';
  return r;
}

QString Booleano(bool aValor) { return aValor ? QStringLiteral("'S'") : QStringLiteral("'N'"); }

QString Moeda(Currency aValor) { return aValor.ToString(); }

QString Data(const QDate &aData)
{
  return u'\'' + aData.toString(u"yyyy-MM-dd") + u'\'';
}

QString Hora(const QTime &aHora)
{
  return u'\'' + aHora.toString(u"HH:mm:ss") + u'\'';
}

QString DataHora(const QDateTime &aDataHora)
{
  return u'\'' + aDataHora.toString(u"yyyy-MM-dd HH:mm:ss") + u'\'';
}

} // namespace LiteralSQL
