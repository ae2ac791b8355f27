/*
 * Moves the values of a data object's registered fields to and from JSON, stores values read by a
 * select, and keeps the row's change state. Writing walks the fields in column order and builds
 * the text by hand. Reading parses the whole text first, then walks the same fields and passes
 * each member to the reader for its kind, which returns a typed value or throws. JSON and select
 * values both enter a field through SetValueBySQL.
 */
#include "data/Dto.h"

#include "data/Campos.h"
#include "core/ExcecoesDados.h"
#include "core/Datas.h"
#include "core/Calculo.h"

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

// Drops one character at each end without checking it, so the quoted literal '2024-01-05' (12
// characters) gives the 10 of the date.
QString SemAspas(const QString &aSql) { return aSql.mid(1, aSql.size() - 2); }

[[noreturn]] void MembroInvalido(const TBaseField *aCampo, const QJsonValue &aValor)
{
  // Indexed by QJsonValue::Type, which runs from Null = 0 to Object = 5, so the order of the names
  // matters. Undefined lies outside that range and shows as "?".
  static const char *const kTipos[] = {"nulo", "booleano", "número", "texto", "lista", "objeto"};
  const int tipo = static_cast<int>(aValor.type());
  throw EConvertError(QStringLiteral("JSON: o membro \"%1\" (%2) não pode ser lido como o campo.")
                          .arg(aCampo->FieldName(),
                               QString::fromUtf8(tipo >= 0 && tipo < 6 ? kTipos[tipo] : "?")));
}

// Takes a JSON number or a text holding one, then applies the caller's bounds: 3000000000 passes
// for an Int64 field but is refused for an Integer one.
int64_t LerInteiro(const TBaseField *aCampo, const QJsonValue &aValor, int64_t aMin, int64_t aMax)
{
  bool ok = false;
  int64_t n = 0;
  if (aValor.isDouble()) {
    const QVariant v = aValor.toVariant();
    // Qt keeps whole numbers as 64-bit integers, so the variant has every digit; through a double,
    // 9007199254740993 would come out as 9007199254740992.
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
  try {
    if (aValor.isDouble()) {
      const QVariant v = aValor.toVariant();
      if (v.metaType().id() == QMetaType::LongLong)
        return Currency::FromInt(v.toLongLong());
      return Currency::FromDouble(aValor.toDouble());
    }
    if (aValor.isString())
      return Currency::Parse(aValor.toString());
  } catch (const EOverflow &) {
    // An amount beyond the range never loads as some other amount.
    throw EOverflow(QStringLiteral("JSON: o membro \"%1\" excede o limite de valor monetário.")
                        .arg(aCampo->FieldName()));
  } catch (const EConvertError &) {
  }
  // Reached by a value that is neither number nor text, and by one refused with EConvertError,
  // which is replaced here by an error naming the member.
  MembroInvalido(aCampo, aValor);
}

// Dates and times in JSON: exactly the forms the data objects write ("yyyy-mm-dd",
// "hh:nn:ss", "yyyy-mm-dd hh:nn:ss"), digits where the digits go and the same separators. A date
// may carry up to 14 characters more (an ISO date-time with milliseconds and zone: only its date
// counts), a date-time may be a date alone (midnight) and take "T" between date and time; a blank
// text is the zero value. Anything else is refused with the member's name: a lenient reading would
// turn "31/01/2024" or "2024-1-5" into some other day without a word.
[[noreturn]] void DataInvalida(const TBaseField *aCampo, const QString &aTexto, const QString &aMotivo)
{
  const QString texto = aTexto.size() > 40 ? aTexto.left(40) + QStringLiteral("...") : aTexto;
  // All three texts go in with one arg call, so a "%1" inside the member's text is shown as it is
  // and not taken for a place marker.
  throw EConvertError(QStringLiteral("JSON: o membro \"%1\" (\"%2\"): %3").arg(aCampo->FieldName(), texto, aMotivo));
}

// The number under a run of digits of the form; -1 when a character there is no digit 0-9.
int Numero(const QString &aTexto, qsizetype aInicio, qsizetype aTamanho)
{
  int n = 0;
  for (qsizetype i = aInicio; i < aInicio + aTamanho; ++i) {
    const QChar c = aTexto.at(i);
    // Only ASCII digits pass; QChar::isDigit would also accept digits of other scripts, whose
    // codes would give a wrong number below.
    if (c < u'0' || c > u'9')
      return -1;
    n = n * 10 + (c.unicode() - u'0');
  }
  return n;
}

// The form's separators in place and digits elsewhere: "0000-00-00" against "2024-01-05".
bool ConfereForma(const QString &aTexto, const QString &aForma)
{
  // Longer text passes with its tail unread, so a caller that allows no tail must limit the size
  // first.
  if (aTexto.size() < aForma.size())
    return false;
  for (qsizetype i = 0; i < aForma.size(); ++i) {
    const QChar f = aForma.at(i);
    const QChar c = aTexto.at(i);
    // A "0" in the form stands for a digit and the rest must match exactly: "31/01/2024" fails at
    // index 2, where "/" meets a "0".
    if (f == u'0' ? (c < u'0' || c > u'9') : c != f)
      return false;
  }
  return true;
}

QDate LerDataJSON(const TBaseField *aCampo, const QString &aTexto)
{
  const QString forma = QStringLiteral("0000-00-00");
  if (!ConfereForma(aTexto, forma))
    DataInvalida(aCampo, aTexto, QStringLiteral("Não é uma data no formato aaaa-mm-dd."));
  // Year 0 is no year: "0000-00-00" is not a day either.
  const int ano = Numero(aTexto, 0, 4);
  // The form alone lets "2024-02-30" through; QDate finds that there is no such day. The offsets
  // 0, 5 and 8 rely on the separators just checked.
  const QDate data(ano, Numero(aTexto, 5, 2), Numero(aTexto, 8, 2));
  if (ano < 1 || !data.isValid())
    DataInvalida(aCampo, aTexto, QStringLiteral("Não é uma data válida."));
  return data;
}

QTime LerHoraJSON(const TBaseField *aCampo, const QString &aTexto)
{
  if (!ConfereForma(aTexto, QStringLiteral("00:00:00")))
    DataInvalida(aCampo, aTexto, QStringLiteral("Não é uma hora no formato hh:nn:ss."));
  const QTime hora(Numero(aTexto, 0, 2), Numero(aTexto, 3, 2), Numero(aTexto, 6, 2));
  if (!hora.isValid())
    DataInvalida(aCampo, aTexto, QStringLiteral("Não é uma hora válida."));
  return hora;
}

QDate MembroData(const TBaseField *aCampo, const QString &aTexto)
{
  if (aTexto.trimmed().isEmpty())
    return DataZero();
  if (aTexto.size() > 24)
    DataInvalida(aCampo, aTexto, QStringLiteral("O formato não confere com a string."));
  return LerDataJSON(aCampo, aTexto);
}

QTime MembroHora(const TBaseField *aCampo, const QString &aTexto)
{
  if (aTexto.trimmed().isEmpty())
    return QTime(0, 0);
  // LerHoraJSON would ignore anything after the seconds, so a longer text such as "10:30:00.500"
  // has to be stopped here.
  if (aTexto.size() > 8)
    DataInvalida(aCampo, aTexto, QStringLiteral("O formato não confere com a string."));
  return LerHoraJSON(aCampo, aTexto);
}

QDateTime MembroDataHora(const TBaseField *aCampo, const QString &aTexto)
{
  if (aTexto.trimmed().isEmpty())
    return DataHoraZero();
  if (aTexto.size() > 19)
    DataInvalida(aCampo, aTexto, QStringLiteral("O formato não confere com a string."));
  const QString forma = QStringLiteral("aaaa-mm-dd hh:nn:ss");
  // From here on the text is a date alone or has a separator at index 10 and a time from index 11:
  // "2024-01-05T13:45:00" splits into "2024-01-05" and "13:45:00".
  if (aTexto.size() != 10 && aTexto.size() != 19)
    DataInvalida(aCampo, aTexto, QStringLiteral("Não é uma data e hora no formato ") + forma + u'.');
  if (aTexto.size() == 19 && aTexto.at(10) != u' ' && aTexto.at(10) != u'T')
    DataInvalida(aCampo, aTexto, QStringLiteral("Não é uma data e hora no formato ") + forma + u'.');
  const QDate data = LerDataJSON(aCampo, aTexto.left(10));
  return QDateTime(data, aTexto.size() == 10 ? QTime(0, 0) : LerHoraJSON(aCampo, aTexto.mid(11)));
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
  // Brackets and commas inside a string are plain characters, hence emTexto. For {"x":[1,2]} the
  // level goes 1, 2, 1, 0 and the result is the index just after the last brace.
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
      // This bracket belongs to the enclosing object or list, so it ends a bare number or word
      // without being part of it.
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
  // QJsonDocument takes only a list or an object at the top, so a lone string or number is wrapped
  // in a list and taken out again.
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
  // Covers the outer object only. For {"a":1,"a":2}, primeiros keeps the bytes of the 1, repetidos
  // gets "a", and the last loop puts 1 back over the 2. The text must have parsed already, since
  // the walk relies on its syntax.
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

void LerValorColuna(TBaseField &aCampo, const QVariant &aValor)
{
  // FromJSON hands over the same types (32-bit integer, qint64, Currency, text for Boolean), so a
  // change for one kind has to be made in both places.
  switch (aCampo.FieldType()) {
  case TFieldType::Enum:
  case TFieldType::Integer:
    aCampo.SetValueBySQL(QVariant(int32_t(aValor.toLongLong())));
    break;
  case TFieldType::Int64:
    aCampo.SetValueBySQL(QVariant(qint64(aValor.toLongLong())));
    break;
  case TFieldType::String:
  case TFieldType::Boolean:
    aCampo.SetValueBySQL(QVariant(aValor.toString()));
    break;
  case TFieldType::Currency:
    aCampo.SetValueBySQL(QVariant::fromValue(LerMoedaSql(aValor)));
    break;
  default:
    aCampo.SetValueBySQL(aValor);
  }
}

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
  // The other states stay as they are: a new row written twice is still an Insert, and writing to
  // a row marked Delete does not revive it.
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
    // FromJSON turns an absent member back into null, so leaving null fields out loses nothing on
    // a round trip.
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
    // Cleared only once a member is really written, so leading fields that are null or Unknown
    // leave no comma right after the brace.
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
  // This check and the next come before the first field is touched, so text that is no valid
  // object leaves the data object as it was.
  if (erro.error != QJsonParseError::NoError)
    throw EConvertError(QStringLiteral("JSON inválido: ") + erro.errorString());
  if (!doc.isObject())
    throw EConvertError(QStringLiteral("JSON inválido: o texto não é um objeto."));
  QJsonObject obj = doc.object();
  PrimeirosMembros(aJson.toUtf8(), obj);

  for (TBaseField *campo : fFields) {
    // Members that match no column are ignored. Fields are filled one by one: when a reader
    // throws, those earlier in column order already hold their new values and the rest keep the
    // old ones.
    const QJsonValue membro = obj.value(campo->FieldName());
    // An absent member reads as Undefined and is treated like null, so a partial object empties
    // the columns it does not mention.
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
    case TFieldType::Date:
      if (!membro.isString())
        MembroInvalido(campo, membro);
      campo->SetValueBySQL(MembroData(campo, membro.toString()));
      break;
    case TFieldType::Time:
      if (!membro.isString())
        MembroInvalido(campo, membro);
      campo->SetValueBySQL(MembroHora(campo, membro.toString()));
      break;
    case TFieldType::DateTime:
      if (!membro.isString())
        MembroInvalido(campo, membro);
      campo->SetValueBySQL(MembroDataHora(campo, membro.toString()));
      break;
    case TFieldType::Unknown:
      break;
    }
  }
}
