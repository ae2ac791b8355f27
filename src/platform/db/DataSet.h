#pragma once
// The dataset: rows of one query (or of an in-memory table) held in memory, a current record with
// fields by name, browse/edit/insert states with post and cancel, and the same rows as a table model
// for grids. Posting writes the changed fields of the one update table and commits at once.
#include "core/Currency.h"
#include "core/Exceptions.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataSet;

// A post or delete found no row to write: another station changed or removed it.
VZ_DECLARE_EXCEPTION(ERegistroAlterado, EDatabaseError)

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Options of Locate: compare ignoring case (upper-cased in the operator's locale); match when the
// field's text contains the key text.
enum class TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// Data: a column of the rows; Calculated: filled by OnCalcFields for each row; InternalCalc: kept
// with the row like data but filled by the program, never by the operator.
enum class TFieldKind { fkData, fkCalculated, fkInternalCalc };

// How the server fills a field by itself.
enum class TAutoRefreshFlag { arNone, arAutoInc, arDefault };

// What a post-error handler wants done: report the error (daFail), or write the row again
// (daRetry) after it mended what failed.
enum class TDataAction { daFail, daRetry };

class TField
{
public:
  TField(TDataSet *dataSet, int index, const QString &nome, QMetaType::Type tipo, const QString &tabela,
         TFieldKind kind = TFieldKind::fkData)
      : m_dataSet(dataSet), m_index(index), m_nome(nome), m_tipo(tipo), m_tabela(tabela), m_kind(kind) {}

  TDataSet *DataSet() const { return m_dataSet; }
  int Index() const { return m_index; }
  QString FieldName() const { return m_nome; }
  QMetaType::Type DataType() const { return m_tipo; }
  // The table the column came from, when the driver tells it.
  QString Origem() const { return m_tabela; }
  TFieldKind FieldKind() const { return m_kind; }
  bool IsNumeric() const;
  bool IsInteger() const;
  bool IsDateTime() const;

  QVariant Value() const;
  void SetValue(const QVariant &valor);
  bool IsNull() const;
  void Clear() { SetValue(QVariant()); }
  // While a row is edited: the value it had before Edit; otherwise the current value.
  QVariant OldValue() const;

  // Text as the operator reads and types it: pt-BR numbers without thousands, "dd/MM/yyyy".
  QString AsString() const;
  // Empty text clears the field; numbers in pt-BR or with "." as decimal point. EConvertError otherwise.
  void SetAsString(const QString &texto);
  qint64 AsInteger() const;
  void SetAsInteger(qint64 valor) { SetValue(valor); }
  double AsFloat() const;
  void SetAsFloat(double valor) { SetValue(valor); }
  Currency AsCurrency() const;
  void SetAsCurrency(Currency valor);
  QDateTime AsDateTime() const;
  void SetAsDateTime(const QDateTime &valor) { SetValue(valor); }
  bool AsBoolean() const;
  void SetAsBoolean(bool valor) { SetValue(valor); }

  // What is set through these setters belongs to the dataset and outlives a reopen.
  QString DisplayLabel() const;
  void SetDisplayLabel(const QString &texto);
  // The label when there is one, else the field name.
  QString DisplayName() const;
  // Needs a value to be posted: by default a column the server declares NOT NULL, with no default
  // value and not auto-increment.
  bool Required() const;
  void SetRequired(bool valor);
  // An auto-increment column, as the server declares it unless set otherwise.
  bool AutoInc() const;
  void SetAutoInc(bool valor);
  // arAutoInc for a column the server declares auto-increment, else arNone, unless set otherwise.
  TAutoRefreshFlag AutoGenerateValue() const;
  void SetAutoGenerateValue(TAutoRefreshFlag valor);
  // One of the dataset's key fields.
  bool InKey() const;
  // Shown in grids; true unless set otherwise.
  bool Visible() const;
  void SetVisible(bool valor);
  // Width in characters a grid gives the column; 0: the grid decides.
  int DisplayWidth() const;
  void SetDisplayWidth(int valor);
  // Numbers: "0." and one 0 per decimal place shown (pt-BR decimal comma); empty: as stored.
  QString DisplayFormat() const;
  void SetDisplayFormat(const QString &formato);

private:
  friend class TDataSet;
  TDataSet *m_dataSet;
  int m_index;
  QString m_nome;
  QMetaType::Type m_tipo;
  QString m_tabela;
  // As the driver reports the column.
  bool m_naoNulo = false;
  bool m_autoIncServidor = false;
  TFieldKind m_kind;
};

class TDataSet : public QAbstractTableModel
{
  Q_OBJECT
public:
  // Over a query of this connection.
  explicit TDataSet(const QSqlDatabase &db, QObject *parent = nullptr);
  // In-memory table: declare fields with AddField, then CreateDataSet.
  explicit TDataSet(QObject *parent = nullptr);
  ~TDataSet() override;

  QSqlDatabase Connection() const { return m_db; }
  // An in-memory table (made without a connection).
  bool InMemory() const { return m_memoria; }

  QString SQL() const { return m_sql; }
  void SetSQL(const QString &sql);
  // The SQL text as numbered lines (from 0; a final line break ends the last line, it opens no new
  // one). Setting them closes the dataset like SetSQL.
  QStringList SQLLines() const;
  void SetSQLLines(const QStringList &linhas);
  // Values for the ":name" placeholders of the SQL.
  void SetParam(const QString &nome, const QVariant &valor) { m_params[nome] = valor; }
  QVariant Param(const QString &nome) const { return m_params.value(nome); }

  // Post writes into this table, finding rows by these key fields.
  QString UpdateTable() const { return m_tabela; }
  void SetUpdateTable(const QString &tabela)
  {
    m_tabela = tabela;
    m_comPadrao.reset();
    m_chaveServidor.reset();
  }
  // The fields that find a row of the update table. When none were set and KeyFieldsFromTable is
  // on, the update table's primary key as the server declares it (read once).
  QStringList KeyFields() const;
  void SetKeyFields(const QStringList &campos) { m_chave = campos; }
  bool KeyFieldsFromTable() const { return m_chaveDaTabela; }
  void SetKeyFieldsFromTable(bool valor) { m_chaveDaTabela = valor; }

  // In-memory table: declares a field. Query: declares a calculated field, kept across reopening
  // and placed after the query's columns.
  void AddField(const QString &nome, QMetaType::Type tipo, TFieldKind kind = TFieldKind::fkData);

  // Detail of another dataset: each ":name" parameter of the SQL takes the master's field of that
  // name when the detail opens, and an open detail reads its rows again when the master moves to
  // another row or posts one.
  void SetMasterSource(TDataSet *mestre, const QStringList &campos);
  TDataSet *MasterSource() const { return m_mestre; }

  // Order of the rows in memory: field names separated by ";", each followed by ":D" for a
  // descending order; empty keeps the order read. Applied again at each opening; the current
  // record stays current.
  QString IndexFieldNames() const { return m_ordem; }
  void SetIndexFieldNames(const QString &campos);

  // Field attributes by name, set with or without the dataset open (what TField's setters keep):
  // the names in the order they were first given, and their label, visibility and width.
  QStringList FieldDefNames() const;
  QString FieldDefLabel(const QString &campo) const;
  void SetFieldDefLabel(const QString &campo, const QString &rotulo) { Definicao(campo).rotulo = rotulo; }
  bool FieldDefVisible(const QString &campo) const;
  void SetFieldDefVisible(const QString &campo, bool visivel) { Definicao(campo).visivel = visivel; }
  int FieldDefWidth(const QString &campo) const;
  void SetFieldDefWidth(const QString &campo, int largura) { Definicao(campo).largura = largura; }
  // A column shown from another table of the query: editable in the row, never written by a post.
  bool FieldDefInUpdate(const QString &campo) const;
  void SetFieldDefInUpdate(const QString &campo, bool gravar) { Definicao(campo).gravar = gravar; }
  void CreateDataSet();

  void Open();
  void Close();
  void Refresh();
  bool Active() const { return m_estado != TDataSetState::dsInactive; }
  TDataSetState State() const { return m_estado; }

  int RecordCount() const { return int(m_linhas.size()); }
  bool IsEmpty() const { return m_linhas.empty(); }
  // 1-based; 0 with no record.
  int RecNo() const { return m_atual + 1; }
  void SetRecNo(int recNo);
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  void First();
  void Last();
  void Next();
  void Prior();

  int FieldCount() const { return int(m_campos.size()); }
  TField &Fields(int i) const { return *m_campos.at(size_t(i)); }
  TField *FindField(const QString &nome) const;
  // EDatabaseError when there is no such field.
  TField &FieldByName(const QString &nome) const;

  void Edit();
  void Insert();
  void Append();
  // Writes the record. An edited row that no longer exists as it was read (another station deleted
  // it or changed its key) raises ERegistroAlterado and stays in edit; a new row with no field
  // assigned is refused and stays in insert.
  void Post();
  void Cancel();
  // Deletes the current row; a row already gone raises ERegistroAlterado and stays in the list.
  void Delete();
  // Post when editing or inserting; a new row with no field assigned is cancelled instead.
  void CheckBrowseMode();
  // Makes the first row whose field holds the value (as text, see TLocateOption) the current one;
  // false, and the current row unchanged, when none does.
  bool Locate(const QString &campo, const QVariant &valor, TLocateOptions opcoes = {});
  bool Modified() const { return m_modificado; }

  // Raising in these stops the operation.
  std::function<void(TDataSet &)> BeforePost;
  std::function<void(TDataSet &)> BeforeDelete;
  std::function<void(TDataSet &)> OnNewRecord;
  // An edited row is about to be stored (after BeforePost); TField::OldValue gives what it held.
  std::function<void(TDataSet &)> OnUpdateRecord;
  // Fills the calculated fields of the current row; runs for every row read and after each change
  // of a row.
  std::function<void(TDataSet &)> OnCalcFields;
  // Writing a posted row failed with the message; the handler may mend the row and ask for
  // daRetry, and the row is written again. Without a handler, or with daFail, the error is raised.
  std::function<void(TDataSet &, const QString &mensagem, TDataAction &acao)> OnPostError;

  // Table model for grids: one column per field, the current row's values included.
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Grid editing: the row becomes current and goes into edit; it is stored when the grid leaves
  // the row (CheckBrowseMode). Calculated fields are read-only.
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  // Grid header clicks: IndexFieldNames by that field.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Value of a field in any row (0-based), as the grids read it.
  QVariant ValueAt(int linha, int coluna) const;

signals:
  void AfterOpen();
  void AfterClose();
  void AfterScroll();
  void AfterPost();
  void AfterCancel();
  void AfterDelete();
  void StateChanged();
  // The current record changed as a whole (scroll, open, close, cancel, insert).
  void DataChanged();
  void FieldChanged(TField *campo);

private:
  friend class TField;
  QVariant ValorAtual(int coluna) const;
  void DefinirValor(int coluna, const QVariant &valor);
  void DefinirEstado(TDataSetState estado);
  void CheckActive() const;
  void Rolou();
  void InserirEm(int linha);
  void GravarNoBanco();
  // The WHERE that finds the current row by its key as it was read, and the key's values.
  QString OndeChave(const QVariantList &linha, QVariantList &valores) const;
  // Runs one statement of a post or delete and commits it; onde (with its values chave) is the row
  // the statement must find.
  void Executar(const QString &sql, const QVariantList &valores, const QString &onde, const QVariantList &chave);
  bool LinhaExiste(const QString &onde, const QVariantList &chave);
  bool TemValorPadrao(const QString &campo) const;
  void CalcularLinha(int linha);
  void CalcularTodas();
  void Ordenar();
  void OrdenarLinhas();
  void MestreMudou();

  // Attributes set on fields by name, kept across reopening.
  struct TDefinicaoCampo
  {
    QString nome; // as first given
    std::optional<QString> rotulo;
    std::optional<bool> requerido;
    std::optional<bool> autoInc;
    std::optional<TAutoRefreshFlag> geracao;
    std::optional<bool> visivel;
    int largura = 0;
    QString formato;
    bool gravar = true;
  };
  TDefinicaoCampo &Definicao(const QString &campo)
  {
    TDefinicaoCampo &d = m_definicoes[campo.toLower()];
    if (d.nome.isEmpty()) {
      d.nome = campo;
      m_ordemDefinicoes << campo.toLower();
    }
    return d;
  }
  const TDefinicaoCampo *DefinicaoDe(const QString &campo) const;

  QSqlDatabase m_db;
  bool m_memoria = false;
  QString m_sql;
  QMap<QString, QVariant> m_params;
  QString m_tabela;
  QStringList m_chave;
  std::vector<std::unique_ptr<TField>> m_campos;
  QList<QVariantList> m_linhas;
  int m_atual = -1;
  bool m_eof = true;
  bool m_bof = true;
  TDataSetState m_estado = TDataSetState::dsInactive;
  QVariantList m_original;      // the row as it was before Edit
  QList<bool> m_alterados;      // fields assigned since Edit/Insert
  bool m_modificado = false;
  bool m_calculando = false;
  QHash<QString, TDefinicaoCampo> m_definicoes;
  QStringList m_ordemDefinicoes;
  // Calculated fields declared on a query: name, type, kind.
  struct TCampoDeclarado
  {
    QString nome;
    QMetaType::Type tipo;
    TFieldKind kind;
  };
  QList<TCampoDeclarado> m_declarados;
  mutable std::optional<QStringList> m_chaveServidor;
  bool m_chaveDaTabela = false;
  QPointer<TDataSet> m_mestre;
  QStringList m_camposMestre;
  QList<QMetaObject::Connection> m_ligacoesMestre;
  QVariantList m_valoresMestre;
  QString m_ordem;
  // Columns of the update table that have a default value, read when first needed after opening.
  mutable std::optional<QSet<QString>> m_comPadrao;
};
