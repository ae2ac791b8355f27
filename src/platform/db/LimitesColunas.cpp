#include "platform/db/LimitesColunas.h"

#include "core/Exceptions.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

struct TLimite
{
  QString tipo;
  qint64 caracteres = -1;
  int precisao = -1;
  int escala = 0;
  bool semSinal = false;
};

using TLimitesTabela = QHash<QString, TLimite>;

// Columns change only with a schema upgrade, made before any screen posts: read once per table.
const TLimitesTabela &Limites(const QSqlDatabase &db, const QString &tabela)
{
  static QHash<QString, TLimitesTabela> cache;
  const QString chave = db.hostName() + u'/' + QString::number(db.port()) + u'/' + db.databaseName() + u'.' + tabela;
  auto it = cache.find(chave);
  if (it != cache.end())
    return *it;
  TLimitesTabela limites;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(u"SELECT LOWER(COLUMN_NAME), DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, "
            u"COLUMN_TYPE LIKE '%unsigned%' FROM information_schema.COLUMNS "
            u"WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"_s);
  q.addBindValue(tabela);
  if (!q.exec())
    return *cache.insert(chave + u"#"_s, {}); // not cached for good: the next post asks again
  while (q.next()) {
    TLimite l;
    l.tipo = q.value(1).toString().toLower();
    if (!q.value(2).isNull())
      l.caracteres = q.value(2).toLongLong();
    if (!q.value(3).isNull())
      l.precisao = q.value(3).toInt();
    l.escala = q.value(4).toInt();
    l.semSinal = q.value(5).toInt() == 1;
    limites.insert(q.value(0).toString(), l);
  }
  return *cache.insert(chave, limites);
}

bool EhTexto(const QString &tipo)
{
  return tipo == u"char" || tipo == u"varchar" || tipo.endsWith(u"text");
}

// Range of the integer types, signed and unsigned.
bool FaixaInteiro(const QString &tipo, bool semSinal, __int128 &minimo, __int128 &maximo)
{
  int bits = 0;
  if (tipo == u"tinyint")
    bits = 8;
  else if (tipo == u"smallint")
    bits = 16;
  else if (tipo == u"mediumint")
    bits = 24;
  else if (tipo == u"int" || tipo == u"integer")
    bits = 32;
  else if (tipo == u"bigint")
    bits = 64;
  else
    return false;
  if (semSinal) {
    minimo = 0;
    maximo = (__int128(1) << bits) - 1;
  } else {
    minimo = -(__int128(1) << (bits - 1));
    maximo = (__int128(1) << (bits - 1)) - 1;
  }
  return true;
}

// The value as plain decimal text ("-123.45"), or empty when it is no number.
QString TextoNumero(const QVariant &v, int escala)
{
  switch (v.typeId()) {
  case QMetaType::Double:
  case QMetaType::Float:
    return QString::number(v.toDouble(), 'f', qMax(escala, 0));
  case QMetaType::QString:
  case QMetaType::QByteArray: {
    QString t = v.toString().trimmed();
    if (t.contains(u',')) {
      t.remove(u'.');
      t.replace(u',', u'.');
    }
    bool ok = false;
    t.toDouble(&ok);
    return ok ? t : QString();
  }
  default: {
    bool ok = false;
    v.toLongLong(&ok);
    if (ok)
      return QString::number(v.toLongLong());
    return v.canConvert<double>() ? QString::number(v.toDouble(), 'f', qMax(escala, 0)) : QString();
  }
  }
}

// The number as the operator reads it: decimal comma, no trailing zeros after it.
QString ParaTela(QString numero)
{
  if (numero.contains(u'.')) {
    while (numero.endsWith(u'0'))
      numero.chop(1);
    if (numero.endsWith(u'.'))
      numero.chop(1);
  }
  return numero.replace(u'.', u',');
}

QString Noves(int digitos) { return digitos > 0 ? QString(digitos, u'9') : u"0"_s; }

} // namespace

void VerificarLimitesColunas(const QSqlDatabase &db, const QString &tabela, const QList<TValorColuna> &valores)
{
  if (db.driverName() != QLatin1String("QMYSQL"))
    return;
  const TLimitesTabela &limites = Limites(db, tabela);
  for (const TValorColuna &c : valores) {
    if (c.valor.isNull())
      continue;
    const auto it = limites.constFind(c.coluna.toLower());
    if (it == limites.constEnd())
      continue;
    const TLimite &l = *it;
    const QString campo = c.rotulo.isEmpty() ? c.coluna : c.rotulo;
    if (EhTexto(l.tipo)) {
      const QString texto = c.valor.toString();
      if (l.caracteres >= 0 && texto.size() > l.caracteres) {
        const qsizetype tamanho = texto.toUcs4().size();
        if (tamanho > l.caracteres)
          throw EOverflow(u"O campo \"%1\" aceita até %2 caracteres; o texto informado tem %3."_s.arg(campo)
                              .arg(l.caracteres)
                              .arg(tamanho));
      }
      continue;
    }
    __int128 minimo = 0, maximo = 0;
    const bool inteiro = FaixaInteiro(l.tipo, l.semSinal, minimo, maximo);
    if (!inteiro && l.tipo != u"decimal")
      continue;
    const QString numero = TextoNumero(c.valor, l.escala);
    if (numero.isEmpty())
      continue; // not a number: the server's own refusal names it
    const bool negativo = numero.startsWith(u'-');
    QString digitos = numero.mid(negativo || numero.startsWith(u'+') ? 1 : 0).section(u'.', 0, 0);
    while (digitos.size() > 1 && digitos.startsWith(u'0'))
      digitos.remove(0, 1);
    // A negative value in an unsigned column is left to the server, which stores 0: screens write
    // -1 for "none" into such columns.
    if (negativo && l.semSinal)
      continue;
    bool cabe = true;
    QString maximoTexto;
    if (inteiro) {
      // Beyond 39 digits nothing fits; below, compare as a 128-bit number.
      if (digitos.size() > 38) {
        cabe = false;
      } else {
        __int128 n = 0;
        for (const QChar d : std::as_const(digitos))
          n = n * 10 + (d.unicode() - u'0');
        if (negativo)
          n = -n;
        cabe = n >= minimo && n <= maximo;
      }
      maximoTexto = l.semSinal ? QString::number(quint64(maximo)) : QString::number(qint64(maximo));
    } else {
      const int inteiros = l.precisao - l.escala;
      cabe = digitos == u"0" || digitos.size() <= inteiros;
      maximoTexto = Noves(inteiros) + (l.escala > 0 ? u',' + Noves(l.escala) : QString());
    }
    if (!cabe)
      throw EOverflow(u"O valor %1 não cabe no campo \"%2\" (até %3)."_s.arg(ParaTela(numero), campo, maximoTexto));
  }
}
