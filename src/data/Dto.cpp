#include "data/Dto.h"

#include "data/Campos.h"
#include "data/ExcecoesDados.h"
#include "foundation/Datas.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>
#include <limits>

namespace {

// JSON string with the standard escapes; other characters as they are (UTF-8 in the end).
QString TextoJSON(const QString &aTexto)
{
  QString r;
  r.reserve(aTexto.size() + 2);
  r += u'"';
  for (QChar c : aTexto) {
    switch (c.unicode()) {
    case u'"':
      r += u"\\\"";
      break;
    case u'\\':
      r += u"\\\\";
      break;
    case u'\b':
      r += u"\\b";
      break;
    case u'\f':
      r += u"\\f";
      break;
    case u'\n':
      r += u"\\n";
      break;
    case u'\r':
      r += u"\\r";
      break;
    case u'\t':
      r += u"\\t";
      break;
    default:
      if (c.unicode() < 0x20)
        r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        r += c;
    }
  }
  r += u'"';
  return r;
}

QString SemAspas(const QString &aSql) { return aSql.mid(1, aSql.size() - 2); }

[[noreturn]] void MembroInvalido(const TBaseField *aCampo, const QJsonValue &aValor)
{
  static const char *const kTipos[] = {"nulo", "booleano", "número", "texto", "lista", "objeto"};
  const int tipo = static_cast<int>(aValor.type());
  throw EConvertError(QStringLiteral("JSON: o membro \"%1\" (%2) não pode ser lido como o campo.")
                          .arg(aCampo->FieldName(),
                               QString::fromUtf8(tipo >= 0 && tipo < 6 ? kTipos[tipo] : "?")));
}

int64_t LerInteiro(const TBaseField *aCampo, const QJsonValue &aValor, int64_t aMin, int64_t aMax)
{
  bool ok = false;
  int64_t n = 0;
  if (aValor.isDouble()) {
    const QVariant v = aValor.toVariant();
    if (v.metaType().id() == QMetaType::LongLong) {
      n = v.toLongLong();
      ok = true;
    } else {
      // A fraction is refused rather than cut.
      const double d = aValor.toDouble();
      ok = d == static_cast<double>(static_cast<int64_t>(d)) && d > -9.2e18 && d < 9.2e18;
      n = ok ? static_cast<int64_t>(d) : 0;
    }
  } else if (aValor.isString()) {
    n = aValor.toString().trimmed().toLongLong(&ok);
  }
  if (!ok || n < aMin || n > aMax)
    MembroInvalido(aCampo, aValor);
  return n;
}

Currency LerMoeda(const TBaseField *aCampo, const QJsonValue &aValor)
{
  Currency r;
  if (aValor.isDouble()) {
    const QVariant v = aValor.toVariant();
    if (v.metaType().id() == QMetaType::LongLong)
      return Currency::FromInt(v.toLongLong());
    try {
      return Currency::FromDouble(aValor.toDouble());
    } catch (const EConvertError &) {
      MembroInvalido(aCampo, aValor);
    }
  }
  if (aValor.isString() && Currency::TryParse(aValor.toString(), r))
    return r;
  MembroInvalido(aCampo, aValor);
}

QString LerTexto(const TBaseField *aCampo, const QJsonValue &aValor)
{
  if (aValor.isString())
    return aValor.toString();
  if (aValor.isDouble())
    return aValor.toVariant().toString();
  MembroInvalido(aCampo, aValor);
}

// One JSON value of a text already known to be valid JSON, from aInicio; returns where it ends.
qsizetype FimDoValor(const QByteArray &aTexto, qsizetype aInicio)
{
  int nivel = 0;
  bool emTexto = false;
  for (qsizetype i = aInicio; i < aTexto.size(); ++i) {
    const char c = aTexto.at(i);
    if (emTexto) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        emTexto = false;
      if (!emTexto && nivel == 0)
        return i + 1;
      continue;
    }
    if (c == '"')
      emTexto = true;
    else if (c == '{' || c == '[')
      ++nivel;
    else if (c == '}' || c == ']') {
      if (nivel == 0)
        return i;
      if (--nivel == 0)
        return i + 1;
    } else if (nivel == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'))
      return i;
  }
  return aTexto.size();
}

QJsonValue ValorJSON(const QByteArray &aTexto)
{
  return QJsonDocument::fromJson('[' + aTexto + ']').array().at(0);
}

qsizetype Espacos(const QByteArray &aTexto, qsizetype i)
{
  while (i < aTexto.size() && QByteArrayView(" \t\n\r").contains(aTexto.at(i)))
    ++i;
  return i;
}

// The first member of a repeated name counts, but the JSON reader keeps the last one: the
// object's members are walked once more and the first values put back.
void PrimeirosMembros(const QByteArray &aTexto, QJsonObject &aObjeto)
{
  QHash<QString, QByteArray> primeiros;
  QSet<QString> repetidos;
  qsizetype i = Espacos(aTexto, 0) + 1; // after "{"
  for (;;) {
    i = Espacos(aTexto, i);
    if (i >= aTexto.size() || aTexto.at(i) != '"')
      break;
    const qsizetype fimNome = FimDoValor(aTexto, i);
    const QString nome = ValorJSON(aTexto.mid(i, fimNome - i)).toString();
    const qsizetype inicio = Espacos(aTexto, Espacos(aTexto, fimNome) + 1); // after ":"
    const qsizetype fim = FimDoValor(aTexto, inicio);
    if (primeiros.contains(nome))
      repetidos.insert(nome);
    else
      primeiros.insert(nome, aTexto.mid(inicio, fim - inicio));
    i = Espacos(aTexto, fim);
    if (i >= aTexto.size() || aTexto.at(i) != ',')
      break;
    ++i;
  }
  for (const QString &nome : repetidos)
    aObjeto.insert(nome, ValorJSON(primeiros.value(nome)));
}

} // namespace

QString TDto::ToString() const
{
  if (fFields.isEmpty())
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  const TBaseField *primeiro = fFields.first();
  return primeiro->IsNull() ? QString() : primeiro->ToString();
}

void TDto::Clear()
{
  for (TBaseField *campo : fFields)
    campo->ClearValue();
}

void TDto::ChangeState()
{
  if (fState == TState::New)
    fState = TState::Insert;
  else if (fState == TState::Ready)
    fState = TState::Update;
}

void TDto::SetForDeleting()
{
  if (fState != TState::New && fState != TState::Excluded)
    fState = TState::Delete;
}

TBaseField *TDto::FieldByName(const QString &aFieldName) const
{
  for (TBaseField *campo : fFields)
    if (campo->FieldName() == aFieldName)
      return campo;
  return nullptr;
}

TBaseField *TDto::FieldByProperty(const QString &aPropertyName) const
{
  for (TBaseField *campo : fFields)
    if (campo->PropertyName().compare(aPropertyName, Qt::CaseInsensitive) == 0)
      return campo;
  return nullptr;
}

QString TDto::ToJSON() const
{
  // Written by hand: the members keep the column order (a QJsonObject would sort them).
  QString r = QStringLiteral("{");
  bool primeiro = true;
  for (const TBaseField *campo : fFields) {
    if (campo->IsNull())
      continue;
    QString valor;
    switch (campo->FieldType()) {
    case TFieldType::Boolean:
      valor = campo->GetValue().toBool() ? QStringLiteral("true") : QStringLiteral("false");
      break;
    case TFieldType::String:
      valor = TextoJSON(campo->GetValue().toString());
      break;
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
      valor = TextoJSON(SemAspas(campo->GetValueToSQL()));
      break;
    case TFieldType::Integer:
    case TFieldType::Int64:
    case TFieldType::Enum:
    case TFieldType::Currency:
      valor = campo->GetValueToSQL();
      break;
    case TFieldType::Unknown:
      continue;
    }
    if (!primeiro)
      r += u',';
    primeiro = false;
    r += TextoJSON(campo->FieldName()) + u':' + valor;
  }
  r += u'}';
  return r;
}

void TDto::FromJSON(const QString &aJson)
{
  // The text is read as UTF-8 as it stands: accents are kept.
  QJsonParseError erro;
  const QJsonDocument doc = QJsonDocument::fromJson(aJson.toUtf8(), &erro);
  if (erro.error != QJsonParseError::NoError)
    throw EConvertError(QStringLiteral("JSON inválido: ") + erro.errorString());
  if (!doc.isObject())
    throw EConvertError(QStringLiteral("JSON inválido: o texto não é um objeto."));
  QJsonObject obj = doc.object();
  PrimeirosMembros(aJson.toUtf8(), obj);

  for (TBaseField *campo : fFields) {
    const QJsonValue membro = obj.value(campo->FieldName());
    if (membro.isUndefined() || membro.isNull()) {
      campo->SetIsNull();
      continue;
    }
    switch (campo->FieldType()) {
    case TFieldType::Enum:
    case TFieldType::Integer:
      campo->SetValueBySQL(static_cast<int32_t>(
          LerInteiro(campo, membro, std::numeric_limits<int32_t>::min(),
                     std::numeric_limits<int32_t>::max())));
      break;
    case TFieldType::Int64:
      campo->SetValueBySQL(static_cast<qint64>(
          LerInteiro(campo, membro, std::numeric_limits<int64_t>::min(),
                     std::numeric_limits<int64_t>::max())));
      break;
    case TFieldType::Currency:
      campo->SetValueBySQL(QVariant::fromValue(LerMoeda(campo, membro)));
      break;
    case TFieldType::String:
      campo->SetValueBySQL(LerTexto(campo, membro));
      break;
    case TFieldType::Boolean:
      if (!membro.isBool())
        MembroInvalido(campo, membro);
      campo->SetValueBySQL(membro.toBool() ? QStringLiteral("S") : QStringLiteral("N"));
      break;
    case TFieldType::Date: {
      if (!membro.isString())
        MembroInvalido(campo, membro);
      // A blank text is the "no date" of the stored rows.
      const QDate valor =
          StrToDateMascara(QStringLiteral("yyyy-mm-dd              "), membro.toString().leftJustified(24));
      campo->SetValueBySQL(valor.isValid() ? valor : DataZero());
      break;
    }
    case TFieldType::Time:
      if (!membro.isString())
        MembroInvalido(campo, membro);
      campo->SetValueBySQL(StrToTimeMascara(QStringLiteral("hh:nn:ss"), membro.toString().leftJustified(8)));
      break;
    case TFieldType::DateTime: {
      if (!membro.isString())
        MembroInvalido(campo, membro);
      const QString mascara = QStringLiteral("yyyy-mm-dd hh:nn:ss");
      const QString texto = membro.toString().leftJustified(19);
      const QDateTime valor = StrToDateTimeMascara(mascara, texto);
      campo->SetValueBySQL(valor.isValid() ? valor : QDateTime(DataZero(), QTime(0, 0)));
      break;
    }
    case TFieldType::Unknown:
      break;
    }
  }
}
