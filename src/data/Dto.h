#pragma once
// Base of every data object: one object stands for one row of one table.
//
// A data object declares its columns as field members, in the order of the table; each field
// registers itself with the object as it is constructed, so the declaration order is the column
// order of every statement, of the JSON form and of the grid mirror:
//
//   class TDiferencaDto : public TDto
//   {
//   public:
//     QString GetTableName() const override { return QStringLiteral("diferenca"); }
//
//     TInt64Field IdDiferenca{this, "idDiferenca", "ID", TKeyField::AutoInc};
//     TStringField Descricao{this, "descricao", "Descrição", TKeyField::Normal, "", 50};
//     TCurrencyField Valor{this, "valor", "Valor", 2};
//     TDateField Data{this, "data"};
//   };
//
// The identifier column comes first: it gives the row's display text. Data objects are not
// copied; they are made with `new T` (or on the stack) and handed around by pointer.
#include <QList>
#include <QString>
#include <functional>

class QObject;
class QVariant;
class TBaseField;

// Stores a column's value as a select read it (not NULL) in the field, by the field's kind: no cut,
// no rounding, no callback, no change of state. Every reader of rows into data objects uses it.
void LerValorColuna(TBaseField &aCampo, const QVariant &aValor);

// Change state of a row.
enum class TState { New, Insert, Ready, Update, Delete, Excluded };

// Handler of calculated grid columns; receives the grid's dataset.
using TCalcFieldEvent = std::function<void(QObject *DataSet)>;

class TDto
{
public:
  TDto() { fFields.reserve(32); }
  virtual ~TDto() = default;
  TDto(const TDto &) = delete;
  TDto &operator=(const TDto &) = delete;

  TState State() const { return fState; }

  // Empty unless the data object has calculated grid columns: such an object sets it in its
  // constructor to a static function of its class (the owning list keeps the handler after the
  // object that gave it is gone).
  const TCalcFieldEvent &OnCalcFields() const { return fOnCalFields; }
  void SetOnCalcFields(TCalcFieldEvent aEvent) { fOnCalFields = std::move(aEvent); }

  virtual QString GetTableName() const = 0;
  // Display text of the first column; empty when that field is null.
  virtual QString ToString() const;
  // Every field non-null with its default; the state does not change.
  virtual void Clear();

  // The non-null fields as one JSON object, in column order: {"idVenda":15,"status":"A"}.
  QString ToJSON() const;
  // Fills the fields from one JSON object; absent or null members make the field null. Neither
  // cuts, rounds, touches the old or recorded values nor changes the state. Dates and times are
  // read only in the forms ToJSON writes (EConvertError naming the member otherwise); an amount
  // beyond the range of the currency raises EOverflow.
  void FromJSON(const QString &aJson);

  // A field's value was written: New becomes Insert, Ready becomes Update.
  void ChangeState();
  // Delete, except from New and Excluded.
  void SetForDeleting();

  // The columns in declaration order.
  const QList<TBaseField *> &Fields() const { return fFields; }
  // By column name, exact; nullptr when there is none.
  TBaseField *FieldByName(const QString &aFieldName) const;
  // By property name, ignoring case; nullptr when none.
  TBaseField *FieldByProperty(const QString &aPropertyName) const;

  // For the business object only: Ready after the row was read or written, Excluded after it was
  // deleted.
  void SetState(TState aState) { fState = aState; }

private:
  friend class TBaseField;
  void AdicionarCampo(TBaseField *aCampo) { fFields.append(aCampo); }
  // Members are destroyed last first: search from the end.
  void RemoverCampo(TBaseField *aCampo)
  {
    const qsizetype i = fFields.lastIndexOf(aCampo);
    if (i >= 0)
      fFields.removeAt(i);
  }

  TState fState = TState::New;
  TCalcFieldEvent fOnCalFields;
  QList<TBaseField *> fFields;
};
