#pragma once
// The generic business object: one instance reads and writes the table of one data-object class
// through the one database connection, building every statement from the object's fields. It
// never begins, commits or rolls back: the caller commits after a successful write (or rolls
// back). It never raises either: every operation reports through its result record.
//
// A table's own business object derives from TBLO<ItsDto>, may override GetDefaultSelect (extra
// column lines right after "SELECT", each ending in a comma; JOIN lines after the FROM line) and
// adds its own selects, which build their lines and end with GetList:
//
//   class TVendasBlo : public TBLO<TVendasDto>
//   {
//   public:
//     using TBLO::TBLO;
//     QStringList GetDefaultSelect() const override;
//     TReturnCustom<std::shared_ptr<TVendasDto>> SelectById(int64_t idVenda);
//   };
#include "data/Campos.h"
#include "data/Dto.h"
#include "data/ObjListDto.h"
#include "core/Retornos.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// Rows of a select. The caller owns the list, also when HasError is set (rows read before the
// failure stay in it).
template <typename T>
using TReturnObjLstDto = TReturnCustom<std::shared_ptr<TObjLstDto<T>>>;

// A select of a table's own business object: its lines, with "?" where a value goes, and the
// values bound there in order.
struct TComandoSql
{
  QStringList Linhas;
  QVariantList Valores;
};

// A column name (qualified where the select joins tables) and the value it must equal.
using TFiltroSelect = QPair<QString, QVariant>;

// The frame of a data object's operation: success unless the work raised, whose message the
// result carries.
TReturnBoolean ResultadoBlo(const std::function<bool()> &trabalho);

// The type-independent half of TBLO<T>; use TBLO<T>.
class TBLOBase
{
public:
  // On the given connection (not owned).
  explicit TBLOBase(const QSqlDatabase &aConector);
  // On the program's one connection (TConnectionFactory::GetInstance).
  TBLOBase();
  virtual ~TBLOBase();
  TBLOBase(const TBLOBase &) = delete;
  TBLOBase &operator=(const TBLOBase &) = delete;

  const QSqlDatabase &Conector() const { return fConector; }
  // Lists returned by GetList get a grid mirror; default false.
  bool CreateDataSet() const { return fCreateDataset; }
  void SetCreateDataSet(bool aValor) { fCreateDataset = aValor; }
  // Lists returned by GetList own their objects; default true.
  bool ObjectsOwnInList() const { return fObjectsOwnInList; }
  void SetObjectsOwnInList(bool aValor) { fObjectsOwnInList = aValor; }
  // Statement of the last Insert, Update or Delete that succeeded (lines ending in CR LF); emptied
  // when one starts.
  const QString &SQL() const { return fSql; }
  void SetSQL(const QString &aSql) { fSql = aSql; }

  // "SELECT", one "  table.column," line per AutoInc, PrimaryKey or Normal field (the last
  // without its comma), "FROM table".
  virtual QStringList GetDefaultSelect() const;

  // Writes the current object by its state: New/Insert insert, Update update, Delete delete;
  // Ready and Excluded write nothing and succeed.
  virtual TReturnBoolean Post();
  // AutoInc keys always take a fresh value from getId.
  virtual TReturnBoolean Insert();
  // Only the changed fields, and every null field; the row is found by the recorded key. A row
  // that is no longer there is an error ("<table>: registro não encontrado").
  virtual TReturnBoolean Update();
  // By the current key values. A row that is no longer there is an error as for Update.
  virtual TReturnBoolean Delete();
  // Frees the current object and forgets it.
  virtual void FreeAndNilRegister();

  // Condition line of the filtered selects: "  " (first) or "  AND ", the name as given, " = "
  // and the value as an SQL literal (integer, text, floating point with ".", Boolean 'S'/'N').
  static QString LinhaCondicao(const QString &aNome, const QVariant &aValor, bool aPrimeira);
  // A field's current value as a filter value: dates as 'yyyy-mm-dd' text, times 'hh:nn:ss',
  // date-times 'yyyy-mm-dd hh:nn:ss'; an invalid QVariant for a field of unknown type.
  static QVariant ValorFiltro(const TBaseField &aCampo);

protected:
  // A fresh object of the class, only to read its field declarations or to fill with a row.
  virtual TDto *CriarDto() const = 0;
  TDto *DtoAtual() const { return fObj; }
  void SetDtoAtual(TDto *aObj) { fObj = aObj; }
  // Makes aObj the current object and frees it with the business object (for the business
  // objects that create their own current object).
  void AdotarDto(TDto *aObj);
  // Runs aSQL with aValores bound to its "?" and appends its rows to aLista; false with aMensagem
  // set on failure.
  bool PreencherLista(const QStringList &aSQL, const QVariantList &aValores, TObjLstDtoBase &aLista,
                      QString &aMensagem);
  // Runs statement lines of a table's own operation on the connection: a session found gone runs
  // the program's recovery and raises EConexaoPerdida, any other failure raises EDatabaseError.
  std::unique_ptr<QSqlQuery> ExecutarLinhas(const TComandoSql &aComando) const;
  // Filtered select: "WHERE" and one condition per filter under the default select.
  QStringList SelectFiltrado(const QList<TFiltroSelect> &aFiltros) const;
  // Table name of the class (from a template object).
  QString NomeTabela() const;

private:
  // The frame of Insert, Update and Delete: the result cleared, the last statement forgotten, and
  // any error turned into "<table>: <message>". The command fills the result on success.
  using TComandoEscrita = std::function<void(QSqlDatabase &conexao, const QString &tabela, TReturnBoolean &r)>;
  TReturnBoolean Escrever(const TComandoEscrita &aComando);
  void SetRecordedValues(TDto &aDto) const;

  QSqlDatabase fConector;
  bool fCreateDataset = false;
  bool fObjectsOwnInList = true;
  TDto *fObj = nullptr;
  std::unique_ptr<TDto> fProprio;
  QString fSql;
};

template <typename T>
class TBLO : public TBLOBase
{
  static_assert(std::is_base_of_v<TDto, T>, "TBLO<T> works on a data object");

public:
  explicit TBLO(const QSqlDatabase &aConector) : TBLOBase(aConector) {}
  TBLO() : TBLOBase() {}

  T *Registro() const { return static_cast<T *>(DtoAtual()); }
  // The object that Post, Insert, Update and Delete write; not owned, the previous one is not freed.
  void SetDto(T *Obj) { SetDtoAtual(Obj); }

  virtual TReturnObjLstDto<T> SelectAll() { return GetList(GetDefaultSelect()); }

  virtual TReturnObjLstDto<T> GetList(const QStringList &aSQL) { return GetList(TComandoSql{aSQL, {}}); }

  TReturnObjLstDto<T> GetList(const TComandoSql &aSQL)
  {
    TReturnObjLstDto<T> r;
    r.Clear();
    r.Value = std::make_shared<TObjLstDto<T>>(CreateDataSet(), ObjectsOwnInList());
    if (PreencherLista(aSQL.Linhas, aSQL.Valores, *r.Value, r.Mensage))
      r.HasError = false;
    return r;
  }

  // A field of unknown type selects nothing and returns a cleared result.
  virtual TReturnObjLstDto<T> SelectBy(const TBaseField &aFilter)
  {
    const QVariant v = ValorFiltro(aFilter);
    if (!v.isValid()) {
      TReturnObjLstDto<T> r;
      r.Clear();
      return r;
    }
    return SelectBy(aFilter.FieldName(), v);
  }

  virtual TReturnObjLstDto<T> SelectBy(const QString &aFieldName, const QVariant &aFieldValue)
  {
    TReturnObjLstDto<T> r;
    r.Clear();
    if (aFieldName.trimmed().isEmpty()) {
      r.Mensage = QStringLiteral("Informe o nome do campo.");
      return r;
    }
    if (aFieldValue.isNull()) {
      r.Mensage = QStringLiteral("Informe o valor do filtro.");
      return r;
    }
    return GetList(SelectFiltrado({TFiltroSelect(aFieldName, aFieldValue)}));
  }

  virtual TReturnObjLstDto<T> SelectBy(const QList<const TBaseField *> &aFilters)
  {
    QList<TFiltroSelect> pares;
    for (const TBaseField *f : aFilters)
      pares.append(TFiltroSelect(f->FieldName(), ValorFiltro(*f)));
    return SelectBy(pares);
  }

  virtual TReturnObjLstDto<T> SelectBy(const QList<TFiltroSelect> &aFilters)
  {
    TReturnObjLstDto<T> r;
    r.Clear();
    if (aFilters.isEmpty()) {
      r.Mensage = QStringLiteral("Informe no mínimo um filtro.");
      return r;
    }
    return GetList(SelectFiltrado(aFilters));
  }

protected:
  TDto *CriarDto() const override { return new T(); }

  // One-row select of the per-table business objects. More rows than one give "A quantidade de
  // registros de <table> encontrada diverge de um."; no row succeeds with no object when
  // aNenhumOk, else gives the same message. A list error passes its message on. The caller owns
  // the object.
  TReturnCustom<std::shared_ptr<T>> SelecionarUm(const TComandoSql &aSQL, bool aNenhumOk)
  {
    TReturnCustom<std::shared_ptr<T>> r;
    r.Clear();
    const TReturnObjLstDto<T> lista = GetList(aSQL);
    if (lista.HasError) {
      r.Mensage = lista.Mensage;
      return r;
    }
    const qsizetype n = lista.Value->Count();
    if (n > 1 || (n == 0 && !aNenhumOk)) {
      r.Mensage = QStringLiteral("A quantidade de registros de ") + NomeTabela() +
                  QStringLiteral(" encontrada diverge de um.");
      return r;
    }
    if (n == 1)
      r.Value = std::shared_ptr<T>(lista.Value->Extract(lista.Value->First()));
    r.HasError = false;
    return r;
  }
};
