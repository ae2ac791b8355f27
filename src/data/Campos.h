#pragma once
// Typed, null-aware fields of a data object. Each field knows its column, its key role, its null
// state and four values (current, previous, last recorded in the database, default), and renders
// itself as an SQL literal and as display text.
//
// A field made with a parent becomes one of that data object's columns at once, in construction
// order; declare the fields as members of the data object (see Dto.h).
#include "data/Dto.h"
#include "core/ExcecoesDados.h"
#include "core/Retornos.h"
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QAnyStringView>
#include <QMetaEnum>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

enum class TFieldType { Unknown, Enum, String, Integer, Int64, Currency, Boolean, Date, Time, DateTime };

// AutoInc: the row id, drawn from the database's id function on insert; PrimaryKey: a key column
// the caller fills; both form the WHERE of updates and deletes. Normal: an ordinary column.
// ForeignField: read with the row (from a join), never written. Calculated: neither read nor
// written. Unknown: read, never written.
enum class TKeyField { Unknown, AutoInc, PrimaryKey, Normal, ForeignField, Calculated };

// Where a change came from (the owning list and its grid mirror).
enum class TOrigemOperacao { Sem, Lista, DataSet };

// Tells the grid mirror that the field of row aRegId now holds aValue (null when the field became
// null); enumToString carries the member's name for enumeration fields.
using TUpdateDataSetField = std::function<void(int64_t aRegId, const QString &aFieldName,
                                               const QVariant &aValue,
                                               const QString &enumToString)>;

class TBaseField
{
public:
  explicit TBaseField(TDto *aParent);
  virtual ~TBaseField();
  TBaseField &operator=(const TBaseField &) = delete;

  TDto *Parent() const { return fParent; }
  const QString &FieldName() const { return *fFieldName; }
  const QString &DisplayField() const { return *fDisplayField; }
  bool IsNull() const { return fIsNull; }
  int16_t QtdeDecimals() const { return fQtdeDecimals; }
  TKeyField KeyField() const { return fKeyField; }
  TFieldType FieldType() const { return fFieldType; }
  int32_t MaxSize() const { return fMaxSize; }
  int64_t RegId() const { return fRegId; }
  void SetRegId(int64_t aRegId) { fRegId = aRegId; }
  const TUpdateDataSetField &OnUpdateDataSetField() const { return fUpdateDataSetField; }
  void SetOnUpdateDataSetField(TUpdateDataSetField aEvent) { fUpdateDataSetField = std::move(aEvent); }
  // Name under which lists find and sort by this field: the column name with its first letter in
  // upper case (idVenda -> IdVenda) unless set otherwise.
  QString PropertyName() const;
  void SetPropertyName(const QString &aName);

  // Values as variants: text, 32/64-bit integer, Currency, bool, QDate, QTime, QDateTime; an
  // enumeration as its ordinal (64-bit).
  virtual QVariant GetValue() const = 0;
  virtual QVariant GetOldValue() const = 0;
  virtual QVariant GetRecordedValue() const = 0;
  virtual QVariant GetDefaultValue() const = 0;
  // SQL literal of Value, respectively RecordedValue; neither looks at IsNull.
  virtual QString GetValueToSQL() const = 0;
  virtual QString GetRecordedValueToSQL() const = 0;
  // Display text of Value; does not look at IsNull.
  virtual QString ToString() const = 0;
  // "[" + ToString + "] ", put in front of a name to show a code with it.
  QString ToKey() const;
  // Non-null with the default value; no callback, no change of the parent's state.
  virtual void ClearValue() = 0;
  // Null, Value back to the default; calls the callback with a null value.
  virtual void SetIsNull() = 0;
  // Null, with Value, OldValue and RecordedValue at the zero value of the type.
  virtual void SetIsNew() = 0;
  // Stores a value read from the database: no cut, no rounding, no callback, no state change.
  virtual void SetValueBySQL(const QVariant &aValue) = 0;
  // For the business object after it read or wrote the row: OldValue and RecordedValue take
  // Value; the null flag stays.
  virtual void SetRecordedValues() = 0;

protected:
  // A copy for Clone: same parent, but not one of its columns.
  TBaseField(const TBaseField &aOutro);

  TDto *fParent = nullptr;
  // Shared texts (see CamposDetalhe::Nome): an object of 80 columns repeated 20,000 times in a list
  // holds pointers, not copies.
  const QString *fFieldName;
  const QString *fDisplayField;
  bool fIsNull = true;
  int16_t fQtdeDecimals = 0;
  TKeyField fKeyField = TKeyField::Unknown;
  TFieldType fFieldType = TFieldType::Unknown;
  int32_t fMaxSize = 0;
  int64_t fRegId = 0;
  TUpdateDataSetField fUpdateDataSetField;
  const QString *fPropertyName;

private:
  bool fRegistrado = false;
};

// Per-type behaviour of the generic field, defined once in Campos.cpp.
namespace CamposDetalhe {

// Column names and captions are shared texts: every object of a class holds the same ones, so each
// text is made once and kept for the life of the program (the empty text included).
const QString *Nome(QAnyStringView aTexto);

QVariant ParaVariant(const QString &v);
QVariant ParaVariant(int32_t v);
QVariant ParaVariant(int64_t v);
QVariant ParaVariant(Currency v);
QVariant ParaVariant(bool v);
QVariant ParaVariant(const QDate &v);
QVariant ParaVariant(const QTime &v);
QVariant ParaVariant(const QDateTime &v);

QString ParaSQL(const QString &v);
QString ParaSQL(int32_t v);
QString ParaSQL(int64_t v);
QString ParaSQL(Currency v);
QString ParaSQL(bool v);
QString ParaSQL(const QDate &v);
QString ParaSQL(const QTime &v);
QString ParaSQL(const QDateTime &v);

QString ParaTexto(const QString &v);
QString ParaTexto(int32_t v);
QString ParaTexto(int64_t v);
QString ParaTexto(Currency v);
QString ParaTexto(bool v);
QString ParaTexto(const QDate &v);
QString ParaTexto(const QTime &v);
QString ParaTexto(const QDateTime &v);

// Conversions of SetValueBySQL; a variant that does not convert raises EInvalidCast.
void DeVariant(const QVariant &v, QString &r);
void DeVariant(const QVariant &v, int32_t &r);
void DeVariant(const QVariant &v, int64_t &r);
void DeVariant(const QVariant &v, Currency &r);
void DeVariant(const QVariant &v, QDate &r);
void DeVariant(const QVariant &v, QTime &r);
void DeVariant(const QVariant &v, QDateTime &r);
bool BooleanoDeVariant(const QVariant &v);
int64_t OrdinalDeVariant(const QVariant &v);

// Dates and times with no value hold the zero value instead.
inline QDate Normalizar(const QDate &v) { return v.isValid() ? v : DataZero(); }
inline QTime Normalizar(const QTime &v) { return v.isValid() ? v : QTime(0, 0); }
inline QDateTime Normalizar(const QDateTime &v) { return v.isValid() ? v : DataHoraZero(); }

// The parent, after refusing the PrimaryKey role for the classes that cannot be keys.
TDto *RecusarChavePrimaria(TDto *aParent, TKeyField aKeyField, const char *aMensagem);

template <typename T>
T Zero()
{
  if constexpr (std::is_same_v<T, QDate>)
    return DataZero();
  else if constexpr (std::is_same_v<T, QTime>)
    return QTime(0, 0);
  else if constexpr (std::is_same_v<T, QDateTime>)
    return DataHoraZero();
  else
    return T{};
}

template <typename T>
QString NomeEnum(T v)
{
  static_assert(QtPrivate::IsQEnumHelper<T>::Value, "declare the enumeration with Q_ENUM or Q_ENUM_NS");
  return QString::fromLatin1(QMetaEnum::fromType<T>().valueToKey(static_cast<int>(v)));
}

} // namespace CamposDetalhe

template <typename T>
class TCustomField : public TBaseField
{
public:
  TCustomField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName,
               TKeyField aKeyField, const T &aDefaultValueField)
    : TBaseField(aParent), fValue(aDefaultValueField), fOldValue(CamposDetalhe::Zero<T>()),
      fRecordedValue(CamposDetalhe::Zero<T>()), fDefaultValue(aDefaultValueField)
  {
    fIsNull = aKeyField != TKeyField::AutoInc;
    fFieldName = CamposDetalhe::Nome(aFieldName);
    fDisplayField = CamposDetalhe::Nome(aDisplayName);
    fKeyField = aKeyField;
  }

  const T &Value() const { return fValue; }
  const T &OldValue() const { return fOldValue; }
  const T &RecordedValue() const { return fRecordedValue; }
  const T &DefaultValue() const { return fDefaultValue; }

  // The one write with side effects: an equal value on a non-null field changes nothing; a
  // field of an Excluded row ignores it; otherwise the old value is kept, texts are cut to
  // MaxSize and amounts rounded to QtdeDecimals by the ABNT rule, the callback is told and the
  // row's state moves on.
  virtual void SetValue(const T &aValue)
  {
    if (!fIsNull && aValue == fValue)
      return;
    if (fParent && fParent->State() == TState::Excluded)
      return;
    // Rounded before anything changes: a rounding that leaves the range raises with the field intact.
    T novo = Guardar(aValue);
    fOldValue = fValue;
    fValue = std::move(novo);
    fIsNull = false;
    if (fUpdateDataSetField)
      fUpdateDataSetField(fRegId, *fFieldName, GetValue(),
                          fFieldType == TFieldType::Enum ? ToString() : QString());
    if (fParent)
      fParent->ChangeState();
  }

  QVariant GetValue() const override { return Variant(fValue); }
  QVariant GetOldValue() const override { return Variant(fOldValue); }
  QVariant GetRecordedValue() const override { return Variant(fRecordedValue); }
  QVariant GetDefaultValue() const override { return Variant(fDefaultValue); }
  QString GetValueToSQL() const override { return SQL(fValue); }
  QString GetRecordedValueToSQL() const override { return SQL(fRecordedValue); }

  QString ToString() const override
  {
    if constexpr (std::is_enum_v<T>)
      return CamposDetalhe::NomeEnum(fValue);
    else
      return CamposDetalhe::ParaTexto(fValue);
  }

  void ClearValue() override
  {
    fIsNull = false;
    fOldValue = fValue;
    fValue = fDefaultValue;
  }

  void SetIsNull() override
  {
    fOldValue = fValue;
    fValue = fDefaultValue;
    if (fUpdateDataSetField)
      fUpdateDataSetField(fRegId, *fFieldName, QVariant(), QString());
    fIsNull = true;
  }

  void SetIsNew() override
  {
    fValue = fOldValue = fRecordedValue = CamposDetalhe::Zero<T>();
    fIsNull = true;
  }

  void SetValueBySQL(const QVariant &aValue) override
  {
    if constexpr (std::is_enum_v<T>) {
      fValue = static_cast<T>(CamposDetalhe::OrdinalDeVariant(aValue));
    } else if constexpr (std::is_same_v<T, bool>) {
      fValue = CamposDetalhe::BooleanoDeVariant(aValue);
    } else {
      T v{};
      CamposDetalhe::DeVariant(aValue, v);
      if constexpr (std::is_same_v<T, QDate> || std::is_same_v<T, QTime> ||
                    std::is_same_v<T, QDateTime>)
        v = CamposDetalhe::Normalizar(v);
      fValue = v;
    }
    fIsNull = false;
  }

  void SetRecordedValues() override { fOldValue = fRecordedValue = fValue; }

protected:
  TCustomField(const TCustomField &) = default;

private:
  static QVariant Variant(const T &v)
  {
    if constexpr (std::is_enum_v<T>)
      return QVariant(static_cast<qint64>(v));
    else
      return CamposDetalhe::ParaVariant(v);
  }

  static QString SQL(const T &v)
  {
    if constexpr (std::is_enum_v<T>)
      return QString::number(static_cast<qint64>(v));
    else
      return CamposDetalhe::ParaSQL(v);
  }

  T Guardar(const T &aValue) const
  {
    if constexpr (std::is_same_v<T, QString>) {
      if (fFieldType == TFieldType::String && fMaxSize >= 1)
        return aValue.left(fMaxSize);
    } else if constexpr (std::is_same_v<T, Currency>) {
      if (fFieldType == TFieldType::Currency)
        return aValue.Arredondado(fQtdeDecimals);
    } else if constexpr (std::is_same_v<T, QDate> || std::is_same_v<T, QTime> ||
                         std::is_same_v<T, QDateTime>) {
      return CamposDetalhe::Normalizar(aValue);
    }
    return aValue;
  }

  T fValue;
  T fOldValue;
  T fRecordedValue;
  T fDefaultValue;
};

extern template class TCustomField<QString>;
extern template class TCustomField<int32_t>;
extern template class TCustomField<int64_t>;
extern template class TCustomField<Currency>;
extern template class TCustomField<bool>;
extern template class TCustomField<QDate>;
extern template class TCustomField<QTime>;
extern template class TCustomField<QDateTime>;

// Text; aMaxSize 0 or less means unlimited.
class TStringField : public TCustomField<QString>
{
public:
  TStringField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName = {},
               TKeyField aKeyField = TKeyField::Normal, const QString &aDefaultValueField = {},
               int32_t aMaxSize = -1);
  std::unique_ptr<TStringField> Clone() const;

protected:
  TStringField(const TStringField &) = default;
};

class TIntegerField : public TCustomField<int32_t>
{
public:
  TIntegerField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName = {},
                TKeyField aKeyField = TKeyField::Normal, int32_t aDefaultValueField = 0);
  std::unique_ptr<TIntegerField> Clone() const;

protected:
  TIntegerField(const TIntegerField &) = default;
};

class TInt64Field : public TCustomField<int64_t>
{
public:
  TInt64Field(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName = {},
              TKeyField aKeyField = TKeyField::Normal, int64_t aDefaultValueField = 0);
  std::unique_ptr<TInt64Field> Clone() const;

protected:
  TInt64Field(const TInt64Field &) = default;
};

// Amount rounded on every assignment to aQtdeDecimals places. Note the argument order (decimals,
// default, key role). Cannot be a PrimaryKey.
class TCurrencyField : public TCustomField<Currency>
{
public:
  TCurrencyField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName,
                 int16_t aQtdeDecimals, Currency aDefaultValueField = {},
                 TKeyField aKeyField = TKeyField::Normal);
  std::unique_ptr<TCurrencyField> Clone() const;

protected:
  TCurrencyField(const TCurrencyField &) = default;
};

// Stored as 'S' or 'N'. Cannot be a PrimaryKey.
class TBooleanField : public TCustomField<bool>
{
public:
  TBooleanField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName = {},
                TKeyField aKeyField = TKeyField::Normal, bool aDefaultValueField = false);
  std::unique_ptr<TBooleanField> Clone() const;

protected:
  TBooleanField(const TBooleanField &) = default;
};

// The date alone; the default is the zero date.
class TDateField : public TCustomField<QDate>
{
public:
  TDateField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName = {},
             TKeyField aKeyField = TKeyField::Normal, const QDate &aDefaultValueField = DataZero());
  std::unique_ptr<TDateField> Clone() const;

protected:
  TDateField(const TDateField &) = default;
};

class TTimeField : public TCustomField<QTime>
{
public:
  TTimeField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName = {},
             TKeyField aKeyField = TKeyField::Normal, const QTime &aDefaultValueField = QTime(0, 0));
  std::unique_ptr<TTimeField> Clone() const;

protected:
  TTimeField(const TTimeField &) = default;
};

class TDateTimeField : public TCustomField<QDateTime>
{
public:
  TDateTimeField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName = {},
                 TKeyField aKeyField = TKeyField::Normal,
                 const QDateTime &aDefaultValueField = DataHoraZero());
  std::unique_ptr<TDateTimeField> Clone() const;

protected:
  TDateTimeField(const TDateTimeField &) = default;
};

// An enumeration stored as its ordinal. T must be declared with Q_ENUM or Q_ENUM_NS, which gives
// the members' identifiers; members between codes carry filler names so that ordinal = code.
// Cannot be a PrimaryKey. One Q_NAMESPACE per namespace, so each header gets its own:
//
//   namespace DtoTipoPg {
//   Q_NAMESPACE
//   enum class TTipoNFCe { Sem, Dinheiro, Cheque, /* ... */ null_06, /* ... */ Outros };
//   Q_ENUM_NS(TTipoNFCe)
//   } // namespace DtoTipoPg
//   using DtoTipoPg::TTipoNFCe;
//
//   TEnumField<TTipoNFCe> TPag{this, "tPag"};
template <typename T>
class TEnumField : public TCustomField<T>
{
  static_assert(std::is_enum_v<T>, "TEnumField takes an enumeration");

public:
  TEnumField(TDto *aParent, QAnyStringView aFieldName, QAnyStringView aDisplayName = {},
             TKeyField aKeyField = TKeyField::Normal, T aDefaultValueField = T{},
             int32_t aMaxSize = -1)
    : TCustomField<T>(CamposDetalhe::RecusarChavePrimaria(
                          aParent, aKeyField, "TEnumField<T> não pode ser TKeyField.PrimaryKey"),
                      aFieldName, aDisplayName, aKeyField, aDefaultValueField)
  {
    this->fFieldType = TFieldType::Enum;
    this->fMaxSize = aMaxSize;
  }

  // The member's identifier as declared.
  QString AsString() const { return CamposDetalhe::NomeEnum(this->Value()); }
  int AsInteger() const { return static_cast<int>(this->Value()); }
  // Assigns the member with that identifier; an unknown one raises EAbort and changes nothing.
  void StrToEnum(const QString &aValue)
  {
    bool ok = false;
    const int v = QMetaEnum::fromType<T>().keyToValue(aValue.toLatin1().constData(), &ok);
    if (!ok)
      throw EAbort();
    this->SetValue(static_cast<T>(v));
  }

  std::unique_ptr<TEnumField> Clone() const
  {
    return std::unique_ptr<TEnumField>(new TEnumField(*this));
  }

protected:
  TEnumField(const TEnumField &) = default;
};
