/*
 * Gives data-object fields their shared behaviour and their conversions. A field registers with
 * its parent object while being constructed and leaves it on destruction, and its names are
 * pointers to interned strings that live as long as the program. The overloads in CamposDetalhe
 * turn each value type into a QVariant, an SQL literal or display text, and read it back from a
 * QVariant, raising when the variant does not fit. The typed constructors at the end pass names,
 * key kind and default to TCustomField, then set the field type and size.
 */
#include "data/Campos.h"

#include "data/LiteralSQL.h"
#include "core/Calculo.h"

#include <QHash>
#include <cmath>
#include <limits>

// The three names start as the shared empty string, so the name pointers are never null.
TBaseField::TBaseField(TDto *aParent)
  : fParent(aParent), fFieldName(CamposDetalhe::Nome({})), fDisplayField(fFieldName), fPropertyName(fFieldName)
{
  if (fParent) {
    // The parent receives the field while only its base part exists: the field type and maximum
    // size are set later, in the typed constructor, so they cannot be relied on during this call.
    fParent->AdicionarCampo(this);
    fRegistrado = true;
  }
}

// Copies the parent pointer but does not enter the parent's list. fRegistrado is left out of the
// copied members for that reason: the destructor must not remove a field that was never added.
// Copying the name pointers is enough, as interned strings are never freed.
TBaseField::TBaseField(const TBaseField &aOutro)
  : fParent(aOutro.fParent), fFieldName(aOutro.fFieldName), fDisplayField(aOutro.fDisplayField),
    fIsNull(aOutro.fIsNull), fQtdeDecimals(aOutro.fQtdeDecimals), fKeyField(aOutro.fKeyField),
    fFieldType(aOutro.fFieldType), fMaxSize(aOutro.fMaxSize), fRegId(aOutro.fRegId),
    fUpdateDataSetField(aOutro.fUpdateDataSetField), fPropertyName(aOutro.fPropertyName)
{
}

TBaseField::~TBaseField()
{
  // A registered field calls its parent here, so the parent must still be usable when its fields
  // are destroyed.
  if (fRegistrado && fParent)
    fParent->RemoverCampo(this);
}

// Without a name of its own, the property name is derived from the field name by raising the first
// letter only: "id_venda" gives "Id_venda". With both names empty the result is empty.
QString TBaseField::PropertyName() const
{
  if (!fPropertyName->isEmpty() || fFieldName->isEmpty())
    return *fPropertyName;
  return fFieldName->left(1).toUpper() + fFieldName->mid(1);
}

// Setting an empty name brings back the one derived from the field name.
void TBaseField::SetPropertyName(const QString &aName) { fPropertyName = CamposDetalhe::Nome(aName); }

// A value whose text is 12 gives "[12] "; the closing space separates keys written one after
// another.
QString TBaseField::ToKey() const { return u'[' + ToString() + u"] "; }

namespace CamposDetalhe {

// Interns a text: equal texts always give the same pointer, which stays valid until the program
// ends. The address is tried first, which avoids building a QString for a literal seen before; the
// text map decides otherwise. Both maps are static and changed without a lock, so calls must not
// overlap between threads.
const QString *Nome(QAnyStringView aTexto)
{
  static const QString *const vazio = new QString();
  if (aTexto.isEmpty())
    return vazio;
  // Literals are found by where their characters are; a hit counts only when the text there is
  // still the same, so a buffer reused for other characters is never taken for its former text.
  static QHash<const void *, const QString *> porEndereco;
  // The map holds pointers, so when it grows the strings themselves stay where the fields point.
  static QHash<QString, const QString *> porTexto;
  // A new address gets a null entry here. The reference stays valid down to its assignment because
  // only the other map can grow in between.
  const QString *&feito = porEndereco[aTexto.data()];
  if (feito && QAnyStringView::compare(aTexto, *feito) == 0)
    return feito;
  const QString texto = aTexto.toString();
  const QString *&unico = porTexto[texto];
  if (!unico)
    unico = new QString(texto);
  // The address now stands for the latest text. Two views of different length starting at the same
  // place replace each other here, yet each still gets its right string from the text map.
  feito = unico;
  return unico;
}

namespace {

// An invalid variant has no type name and is reported as "Empty".
[[noreturn]] void ConversaoInvalida(const QVariant &v, const char *aTipo)
{
  throw EInvalidCast(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                         .arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name()
                                                                        : "Empty"),
                              QString::fromLatin1(aTipo)));
}

// Boolean is not in the list, so a Boolean variant is refused as an amount and as an ordinal.
bool EhInteiro(const QVariant &v)
{
  switch (v.metaType().id()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return true;
  default:
    return false;
  }
}

bool EhFracionario(const QVariant &v)
{
  const int id = v.metaType().id();
  return id == QMetaType::Double || id == QMetaType::Float;
}

bool EhMoeda(const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// Amounts are refused before QVariant gets to convert them. Text holding a number passes, so "42"
// gives 42, while "abc" or an invalid variant raises.
int64_t Inteiro64(const QVariant &v, const char *aTipo)
{
  if (EhMoeda(v))
    ConversaoInvalida(v, aTipo);
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  if (!ok)
    ConversaoInvalida(v, aTipo);
  return n;
}

} // namespace

QVariant ParaVariant(const QString &v) { return v; }
QVariant ParaVariant(int32_t v) { return QVariant(v); }
// int64_t may be long, for which QVariant has no constructor; the cast selects the qint64 one.
QVariant ParaVariant(int64_t v) { return QVariant(static_cast<qint64>(v)); }
// Keeps the Currency type inside the variant, which is how EhMoeda recognises it on the way back.
QVariant ParaVariant(Currency v) { return QVariant::fromValue(v); }
QVariant ParaVariant(bool v) { return QVariant(v); }
QVariant ParaVariant(const QDate &v) { return v; }
QVariant ParaVariant(const QTime &v) { return v; }
QVariant ParaVariant(const QDateTime &v) { return v; }

QString ParaSQL(const QString &v) { return LiteralSQL::Texto(v); }
QString ParaSQL(int32_t v) { return QString::number(v); }
QString ParaSQL(int64_t v) { return QString::number(v); }
QString ParaSQL(Currency v) { return LiteralSQL::Moeda(v); }
QString ParaSQL(bool v) { return LiteralSQL::Booleano(v); }
QString ParaSQL(const QDate &v) { return LiteralSQL::Data(v); }
QString ParaSQL(const QTime &v) { return LiteralSQL::Hora(v); }
QString ParaSQL(const QDateTime &v) { return LiteralSQL::DataHora(v); }

QString ParaTexto(const QString &v) { return v; }
QString ParaTexto(int32_t v) { return QString::number(v); }
QString ParaTexto(int64_t v) { return QString::number(v); }
// The Brazilian decimal comma, shortest form: 12,5.
QString ParaTexto(Currency v) { return v.ToString().replace(u'.', u','); }
QString ParaTexto(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }
// An invalid date, time or date-time gives an empty text.
QString ParaTexto(const QDate &v) { return v.toString(u"dd/MM/yyyy"); }
QString ParaTexto(const QTime &v) { return v.toString(u"HH:mm:ss"); }
QString ParaTexto(const QDateTime &v) { return v.toString(u"dd/MM/yyyy HH:mm:ss"); }

// A null variant of type QString is still valid and gives an empty text; only a variant without a
// type, an amount or a type with no text form raises.
void DeVariant(const QVariant &v, QString &r)
{
  if (!v.isValid() || EhMoeda(v) || !v.canConvert<QString>())
    ConversaoInvalida(v, "String");
  r = v.toString();
}

void DeVariant(const QVariant &v, int32_t &r)
{
  const int64_t n = Inteiro64(v, "Integer");
  // The value is read in 64 bits and checked before narrowing: 3000000000 raises instead of
  // wrapping to -1294967296.
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    ConversaoInvalida(v, "Integer");
  r = static_cast<int32_t>(n);
}

void DeVariant(const QVariant &v, int64_t &r) { r = Inteiro64(v, "Int64"); }

// The variant's own type picks the route, so an amount or an integer never passes through floating
// point. EConvertError from the reading functions becomes the same EInvalidCast that an unsuitable
// type raises.
void DeVariant(const QVariant &v, Currency &r)
{
  if (EhMoeda(v)) {
    r = v.value<Currency>();
  } else if (EhInteiro(v)) {
    r = Currency::FromInt(v.toLongLong());
  } else if (EhFracionario(v)) {
    try {
      r = LerMoedaSql(v);
    } catch (const EConvertError &) {
      ConversaoInvalida(v, "Currency");
    }
  } else if (v.metaType().id() == QMetaType::QString ||
             v.metaType().id() == QMetaType::QByteArray) {
    // DECIMAL columns come from the driver as text: read them exactly. A number beyond the
    // range raises EOverflow rather than passing for text of another kind.
    try {
      r = Currency::Parse(v.toString());
    } catch (const EConvertError &) {
      ConversaoInvalida(v, "Currency");
    }
  } else {
    ConversaoInvalida(v, "Currency");
  }
}

void DeVariant(const QVariant &v, QDate &r)
{
  switch (v.metaType().id()) {
  case QMetaType::QDate:
    r = v.toDate();
    return;
  case QMetaType::QDateTime:
    r = v.toDateTime().date();
    return;
  case QMetaType::QString: {
    const QString s = v.toString().trimmed();
    // Only the first ten characters count, so "2024-03-09 14:30:00" gives 2024-03-09. The target
    // is overwritten even when the text is no date, so its former value is lost when this raises.
    r = QDate::fromString(s.left(10), Qt::ISODate);
    if (r.isValid())
      return;
    break;
  }
  default:
    break;
  }
  ConversaoInvalida(v, "Date");
}

void DeVariant(const QVariant &v, QTime &r)
{
  switch (v.metaType().id()) {
  case QMetaType::QTime:
    r = v.toTime();
    return;
  case QMetaType::QDateTime:
    r = v.toDateTime().time();
    return;
  case QMetaType::QString: {
    // Unlike for dates nothing is cut off: the whole text must be a time, with or without
    // milliseconds.
    r = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
    if (r.isValid())
      return;
    break;
  }
  default:
    break;
  }
  ConversaoInvalida(v, "Time");
}

void DeVariant(const QVariant &v, QDateTime &r)
{
  switch (v.metaType().id()) {
  case QMetaType::QDateTime:
    r = v.toDateTime();
    return;
  case QMetaType::QDate:
    // A date alone becomes midnight of that day.
    r = QDateTime(v.toDate(), QTime(0, 0));
    return;
  case QMetaType::QString: {
    QString s = v.toString().trimmed();
    // Position 10 is the one right after yyyy-mm-dd: "2024-03-09 14:30:00" becomes
    // "2024-03-09T14:30:00". The size test keeps the access inside shorter texts.
    if (s.size() > 10 && s.at(10) == u' ')
      s[10] = u'T';
    r = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (r.isValid())
      return;
    break;
  }
  default:
    break;
  }
  ConversaoInvalida(v, "DateTime");
}

// Only "S" or "s" is true; every other text, the empty one included, is false without an error. A
// number raises, even 0 or 1.
bool BooleanoDeVariant(const QVariant &v)
{
  if (v.metaType().id() == QMetaType::Bool)
    return v.toBool();
  if (v.metaType().id() == QMetaType::QString)
    return v.toString().toUpper() == u"S";
  throw EConvertError(QStringLiteral("BOLEANO: O valor informado não é uma string válida"));
}

// Amounts are rounded to a whole number, ties going to the even one in the default rounding mode:
// 2.5 gives 2 and 3.5 gives 4. Text raises even when it holds digits.
int64_t OrdinalDeVariant(const QVariant &v)
{
  // An amount is a number too.
  if (EhMoeda(v))
    return static_cast<int64_t>(std::nearbyint(v.value<Currency>().ToDouble()));
  if (!EhInteiro(v) && !EhFracionario(v))
    throw EConvertError(QStringLiteral("ENUMERATOR: O valor informado não é um inteiro"));
  return v.toLongLong();
}

// Returns the parent so that the check can sit in the argument list of a base constructor. It thus
// runs before the field is registered, and a refused field never reaches the parent's list.
TDto *RecusarChavePrimaria(TDto *aParent, TKeyField aKeyField, const char *aMensagem)
{
  if (aKeyField == TKeyField::PrimaryKey)
    throw ENotImplemented(QString::fromUtf8(aMensagem));
  return aParent;
}

} // namespace CamposDetalhe

// Emits the members of TCustomField here, one instantiation for each of the typed fields below.
template class TCustomField<QString>;
template class TCustomField<int32_t>;
template class TCustomField<int64_t>;
template class TCustomField<Currency>;
template class TCustomField<bool>;
template class TCustomField<QDate>;
template class TCustomField<QTime>;
template class TCustomField<QDateTime>;

TStringField::TStringField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName,
                           TKeyField aKeyField, const QString &aDefaultValueField, int32_t aMaxSize)
  : TCustomField(aParent, aFieldName, aDisplayName, aKeyField, aDefaultValueField)
{
  // Members of a base class cannot be named in this constructor's initialiser list, so the typed
  // constructors set them in the body, after the base is complete.
  fFieldType = TFieldType::String;
  fMaxSize = aMaxSize;
}

// The clone belongs to the caller alone: it knows the parent but is not in its field list, so the
// parent's operations over its fields do not see it.
std::unique_ptr<TStringField> TStringField::Clone() const
{
  return std::unique_ptr<TStringField>(new TStringField(*this));
}

TIntegerField::TIntegerField(TDto *aParent, QAnyStringView aFieldName,
                             QAnyStringView aDisplayName, TKeyField aKeyField,
                             int32_t aDefaultValueField)
  : TCustomField(aParent, aFieldName, aDisplayName, aKeyField, aDefaultValueField)
{
  fFieldType = TFieldType::Integer;
  fMaxSize = 9;
}

std::unique_ptr<TIntegerField> TIntegerField::Clone() const
{
  return std::unique_ptr<TIntegerField>(new TIntegerField(*this));
}

TInt64Field::TInt64Field(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName,
                         TKeyField aKeyField, int64_t aDefaultValueField)
  : TCustomField(aParent, aFieldName, aDisplayName, aKeyField, aDefaultValueField)
{
  fFieldType = TFieldType::Int64;
  fMaxSize = 18;
}

std::unique_ptr<TInt64Field> TInt64Field::Clone() const
{
  return std::unique_ptr<TInt64Field>(new TInt64Field(*this));
}

// The decimals and the default come before the key kind here, unlike in the other typed fields.
TCurrencyField::TCurrencyField(TDto *aParent, QAnyStringView aFieldName,
                               QAnyStringView aDisplayName, int16_t aQtdeDecimals,
                               Currency aDefaultValueField, TKeyField aKeyField)
  : TCustomField(CamposDetalhe::RecusarChavePrimaria(
                     aParent, aKeyField, "TCurrencyField não pode ser TKeyField.PrimaryKey"),
                 aFieldName, aDisplayName, aKeyField, aDefaultValueField)
{
  fFieldType = TFieldType::Currency;
  fMaxSize = 19;
  fQtdeDecimals = aQtdeDecimals;
}

std::unique_ptr<TCurrencyField> TCurrencyField::Clone() const
{
  return std::unique_ptr<TCurrencyField>(new TCurrencyField(*this));
}

TBooleanField::TBooleanField(TDto *aParent, QAnyStringView aFieldName,
                             QAnyStringView aDisplayName, TKeyField aKeyField,
                             bool aDefaultValueField)
  : TCustomField(CamposDetalhe::RecusarChavePrimaria(
                     aParent, aKeyField, "TBooleanField não pode ser TKeyField.PrimaryKey"),
                 aFieldName, aDisplayName, aKeyField, aDefaultValueField)
{
  fFieldType = TFieldType::Boolean;
  fMaxSize = 5;
}

std::unique_ptr<TBooleanField> TBooleanField::Clone() const
{
  return std::unique_ptr<TBooleanField>(new TBooleanField(*this));
}

// The default goes through Normalizar before the base stores it, as for times and date-times.
TDateField::TDateField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName,
                       TKeyField aKeyField, const QDate &aDefaultValueField)
  : TCustomField(aParent, aFieldName, aDisplayName, aKeyField,
                 CamposDetalhe::Normalizar(aDefaultValueField))
{
  fFieldType = TFieldType::Date;
  // The length ParaTexto writes: 09/03/2024 has 10 characters, as 14:30:00 has 8 and the two
  // joined by a space have 19.
  fMaxSize = 10;
}

std::unique_ptr<TDateField> TDateField::Clone() const
{
  return std::unique_ptr<TDateField>(new TDateField(*this));
}

TTimeField::TTimeField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName,
                       TKeyField aKeyField, const QTime &aDefaultValueField)
  : TCustomField(aParent, aFieldName, aDisplayName, aKeyField,
                 CamposDetalhe::Normalizar(aDefaultValueField))
{
  fFieldType = TFieldType::Time;
  fMaxSize = 8;
}

std::unique_ptr<TTimeField> TTimeField::Clone() const
{
  return std::unique_ptr<TTimeField>(new TTimeField(*this));
}

TDateTimeField::TDateTimeField(TDto *aParent, QAnyStringView aFieldName,
                               QAnyStringView aDisplayName, TKeyField aKeyField,
                               const QDateTime &aDefaultValueField)
  : TCustomField(aParent, aFieldName, aDisplayName, aKeyField,
                 CamposDetalhe::Normalizar(aDefaultValueField))
{
  fFieldType = TFieldType::DateTime;
  fMaxSize = 19;
}

std::unique_ptr<TDateTimeField> TDateTimeField::Clone() const
{
  return std::unique_ptr<TDateTimeField>(new TDateTimeField(*this));
}
