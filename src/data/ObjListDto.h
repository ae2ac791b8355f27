#pragma once
// Ordered list of data objects of one class, owning them or not, with search, locate and sort
// by their fields. On request it keeps an in-memory table in step with the list for grids: a
// change to a listed object's field is written into its row, and a row added, edited or deleted
// in the grid is carried back into the list and its objects.
#include "data/Campos.h"
#include "data/Dto.h"
#include "platform/db/DataSet.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

enum class TOrdem { Crescente, Decrecente };

// The type-independent half of TObjLstDto<T>; use TObjLstDto<T>.
class TObjLstDtoBase
{
public:
  using TCriarDto = std::function<TDto *()>;

  TObjLstDtoBase(TCriarDto aCriar, bool aCreateDataSet, bool aOwnsObjects);
  virtual ~TObjLstDtoBase();
  TObjLstDtoBase(const TObjLstDtoBase &) = delete;
  TObjLstDtoBase &operator=(const TObjLstDtoBase &) = delete;

  qsizetype Count() const { return fItens.size(); }
  bool IsEmpty() const { return fItens.isEmpty(); }
  bool OwnsObjects() const { return fOwnsObjects; }
  void SetOwnsObjects(bool aOwns) { fOwnsObjects = aOwns; }

  // The mirror (nullptr without one). The table is also the grid's model.
  TDataSet *DataSource() const { return fFDM.get(); }
  TDataSet *FDMenTable() const { return fFDM.get(); }
  // "_index" with a mirror, empty otherwise.
  const QString &IndexFieldName() const { return fIndexFieldName; }

  // Removes the object at Index and its mirror row, freeing it when the list owns its objects.
  // An index outside the list raises EArgumentOutOfRange and changes nothing.
  void Delete(qsizetype Index);
  // Removes every object (freed when owned) and empties the mirror; row ids go on counting.
  void Clear();

  // Not offered: raise "Função indisponível".
  [[noreturn]] void DeleteRange(qsizetype AIndex, qsizetype ACount);
  [[noreturn]] void ExtractItem(TDto *Value);
  [[noreturn]] void RemoveItem(TDto *Value);

  // Row id of a listed object (0 outside a mirror).
  static int64_t RegIdDe(const TDto &aDto);

protected:
  friend class TBLOBase;
  TDto *At(qsizetype i) const;
  qsizetype IndexOfDto(const TDto *aDto) const { return fItens.indexOf(const_cast<TDto *>(aDto)); }
  qsizetype AddDto(TDto *aDto);
  void InsertDto(qsizetype aIndex, TDto *aDto);
  qsizetype RemoveDto(TDto *aDto);
  TDto *ExtractDto(TDto *aDto);
  TDto *FindDto(const QString &aPropertyName, const QVariant &aValue) const;
  TDto *FindDto(const TBaseField &aCampo, const QVariant &aValue) const;
  bool LocateDto(const QString &aKeyFields, const QVariant &aKeyValues, TLocateOptions aOptions);
  TDto *GetObjectDto() const;
  void SortDto(const QString &aPropertyName, TOrdem aOrdem);
  void SortDto(const TBaseField &aField, TOrdem aOrdem);
  TDto *RegistroDto() const { return fRegistro; }
  const QList<TDto *> &Itens() const { return fItens; }

private:
  class TGuardaOrigem;
  void CriarEspelho();
  void CriarColunas(const TBaseField &aCampo);
  void EscreverLinha(TDto *aDto);
  void LigarCampos(TDto *aDto, int64_t aRegId);
  void DesligarCampos(TDto *aDto);
  void RemoverLinha(TDto *aDto);
  void DoUpdateDataSetField(int64_t aRegId, const QString &aFieldName, const QVariant &aValue,
                            const QString &aEnumToString);
  void FDMBeforePost(TDataSet &aTabela);
  void FDMBeforeDelete(TDataSet &aTabela);
  void FDMUpdateRecord(TDataSet &aTabela);
  TDto *FindByRegId(int64_t aRegId) const;
  int64_t GetNextRegId() { return ++fRegId; }
  void Liberar(TDto *aDto);

  // Mirror columns of each field, in field order: the column (-1 for a field without a column
  // name) and, for enumerations, the column of the member's name (-1 otherwise).
  struct TColunas
  {
    int coluna = -1;
    int calc = -1;
  };
  QList<TColunas> fColunas;

  TCriarDto fCriar;
  bool fOwnsObjects = true;
  QList<TDto *> fItens;
  QString fIndexFieldName;
  int64_t fRegId = 0;
  std::unique_ptr<TDataSet> fFDM;
  TOrigemOperacao fOrigemOperacao = TOrigemOperacao::Sem;
  TDto *fRegistro = nullptr;
  TCalcFieldEvent fOnCalFields;
};

template <typename T>
class TObjLstDto : public TObjLstDtoBase
{
  static_assert(std::is_base_of_v<TDto, T>, "TObjLstDto<T> holds data objects");

public:
  explicit TObjLstDto(bool AOwnsObjects = true)
    : TObjLstDtoBase([] { return static_cast<TDto *>(new T()); }, false, AOwnsObjects)
  {
  }
  TObjLstDto(bool CreateDataSet, bool AOwnsObjects)
    : TObjLstDtoBase([] { return static_cast<TDto *>(new T()); }, CreateDataSet, AOwnsObjects)
  {
  }

  T *operator[](qsizetype i) const { return static_cast<T *>(At(i)); }
  T *Items(qsizetype i) const { return static_cast<T *>(At(i)); }
  // nullptr on an empty list.
  T *First() const { return IsEmpty() ? nullptr : static_cast<T *>(At(0)); }
  T *Last() const { return IsEmpty() ? nullptr : static_cast<T *>(At(Count() - 1)); }
  qsizetype IndexOf(const T *Value) const { return IndexOfDto(Value); }
  bool Contains(const T *Value) const { return IndexOfDto(Value) >= 0; }

  // The list takes the object (frees it later when it owns its objects); returns its position.
  qsizetype Add(T *Value) { return AddDto(Value); }
  void AddRange(const QList<T *> &Values)
  {
    for (T *v : Values)
      AddDto(v);
  }
  // Adds as Add does, then moves the object to Index; its mirror row stays last.
  void Insert(qsizetype Index, T *Value) { InsertDto(Index, Value); }
  // The objects end up at Index onward, in the order given.
  void InsertRange(qsizetype Index, const QList<T *> &Values)
  {
    for (qsizetype i = Values.size() - 1; i >= 0; --i)
      InsertDto(Index, Values[i]);
  }
  // Delete at the object's position; EArgumentOutOfRange when it is not listed.
  qsizetype Remove(T *Value) { return RemoveDto(Value); }
  // Takes the object out without freeing it; nullptr when it is not listed.
  T *Extract(T *Value) { return static_cast<T *>(ExtractDto(Value)); }

  // First object whose field under that property holds, as text, the text of value.
  T *Find(const QString &PropertyName, const QVariant &value) const
  {
    return static_cast<T *>(FindDto(PropertyName, value));
  }
  // The same search by the column of campo.
  T *Find(const TBaseField &campo, const QVariant &value) const
  {
    return static_cast<T *>(FindDto(campo, value));
  }
  // Finds one property's value; the object found becomes Registro (nullptr when none).
  bool Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options = {})
  {
    return LocateDto(KeyFields, KeyValues, Options);
  }
  T *Registro() const { return static_cast<T *>(RegistroDto()); }
  // The object of the mirror's current row.
  T *GetObject() const { return static_cast<T *>(GetObjectDto()); }
  // By the SQL text of one field, ordinally (numbers sort as text); not stable; the mirror keeps
  // its order.
  void Sort(const QString &aPropertyName, TOrdem aOrdem = TOrdem::Crescente) { SortDto(aPropertyName, aOrdem); }
  void Sort(const TBaseField &aField, TOrdem aOrdem = TOrdem::Crescente) { SortDto(aField, aOrdem); }

  class const_iterator
  {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T *;
    using difference_type = qsizetype;
    using pointer = T **;
    using reference = T *;
    const_iterator(QList<TDto *>::const_iterator it) : fIt(it) {}
    T *operator*() const { return static_cast<T *>(*fIt); }
    const_iterator &operator++()
    {
      ++fIt;
      return *this;
    }
    bool operator==(const const_iterator &o) const { return fIt == o.fIt; }
    bool operator!=(const const_iterator &o) const { return fIt != o.fIt; }

  private:
    QList<TDto *>::const_iterator fIt;
  };
  const_iterator begin() const { return const_iterator(Itens().cbegin()); }
  const_iterator end() const { return const_iterator(Itens().cend()); }
};
