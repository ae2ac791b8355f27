#include "platform/db/DataSet.h"
#include "platform/db/LimitesColunas.h"

#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include "core/Calculo.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

// ---------------------------------------------------------------- TField

bool TField::IsInteger() const
{
  switch (m_tipo) {
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
  // The MySQL driver's types for TINYINT.
  case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    return true;
  default:
    return false;
  }
}

bool TField::IsNumeric() const { return IsInteger() || m_tipo == QMetaType::Double || m_tipo == QMetaType::Float; }

bool TField::IsDateTime() const
{
  return m_tipo == QMetaType::QDate || m_tipo == QMetaType::QDateTime || m_tipo == QMetaType::QTime;
}

QVariant TField::Value() const { return m_dataSet->ValorAtual(m_index); }
void TField::SetValue(const QVariant &valor) { m_dataSet->DefinirValor(m_index, valor); }
bool TField::IsNull() const { return Value().isNull(); }

QVariant TField::OldValue() const
{
  if (m_dataSet->State() == TDataSetState::dsEdit && m_index < m_dataSet->m_original.size())
    return m_dataSet->m_original[m_index];
  return Value();
}

QString TField::AsString() const
{
  const QVariant v = Value();
  if (v.isNull())
    return {};
  if (IsInteger())
    return QString::number(v.toLongLong());
  if (IsNumeric()) {
    Currency c;
    if (v.typeId() == QMetaType::QString && Currency::TryParse(v.toString(), c))
      return LocaleBR().toString(c.ToDouble(), 'f', QLocale::FloatingPointShortest);
    return LocaleBR().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
  }
  switch (m_tipo) {
  case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
  case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  default: return v.toString();
  }
}

void TField::SetAsString(const QString &texto)
{
  const QString t = texto.trimmed();
  if (t.isEmpty() && m_tipo != QMetaType::QString) {
    Clear();
    return;
  }
  auto erro = [&](const QString &oque) {
    return EConvertError(QStringLiteral("'") + texto + QStringLiteral("' não é ") + oque);
  };
  if (IsInteger()) {
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
      throw erro(QStringLiteral("um valor inteiro válido"));
    SetValue(n);
  } else if (IsNumeric()) {
    Currency c;
    if (!Currency::TryParse(t, c))
      throw erro(QStringLiteral("um valor numérico válido"));
    SetAsCurrency(c);
  } else if (IsDateTime()) {
    const QLocale br = LocaleBR();
    QDateTime dt = br.toDateTime(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!dt.isValid())
      dt = QDateTime(br.toDate(t, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    if (m_tipo == QMetaType::QTime) {
      const QTime h = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
      if (!h.isValid())
        throw erro(QStringLiteral("uma hora válida"));
      SetValue(h);
      return;
    }
    if (!dt.isValid())
      throw erro(QStringLiteral("uma data válida"));
    SetValue(m_tipo == QMetaType::QDate ? QVariant(dt.date()) : QVariant(dt));
  } else {
    SetValue(texto);
  }
}

qint64 TField::AsInteger() const { return Value().toLongLong(); }

double TField::AsFloat() const { return Value().toDouble(); }

Currency TField::AsCurrency() const
{
  const QVariant v = Value();
  // Text the field holds that is no amount reads 0, as it always did.
  if (v.typeId() == QMetaType::QString) {
    Currency c;
    return Currency::TryParse(v.toString(), c) ? c : Currency();
  }
  return LerMoedaSql(v);
}

// Amounts travel as exact decimal text: the server stores a DECIMAL without a trip through double.
void TField::SetAsCurrency(Currency valor) { SetValue(IsInteger() ? QVariant(qlonglong(valor.Raw() / Currency::Scale)) : QVariant(valor.ToString())); }

QDateTime TField::AsDateTime() const
{
  const QVariant v = Value();
  if (v.typeId() == QMetaType::QDate)
    return QDateTime(v.toDate(), QTime(0, 0));
  return v.toDateTime();
}

bool TField::AsBoolean() const
{
  const QVariant v = Value();
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed().toUpper();
    return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("1");
  }
  return v.toBool();
}

QString TField::DisplayLabel() const
{
  const auto *d = m_dataSet->DefinicaoDe(m_nome);
  return d && d->rotulo ? *d->rotulo : QString();
}

void TField::SetDisplayLabel(const QString &texto) { m_dataSet->Definicao(m_nome).rotulo = texto; }

QString TField::DisplayName() const
{
  const QString rotulo = DisplayLabel();
  return rotulo.isEmpty() ? m_nome : rotulo;
}

bool TField::Required() const
{
  if (const auto *d = m_dataSet->DefinicaoDe(m_nome); d && d->requerido)
    return *d->requerido;
  if (!m_naoNulo || AutoInc())
    return false;
  // A column the server fills with its default when the post leaves it out.
  return !m_dataSet->TemValorPadrao(m_nome);
}

void TField::SetRequired(bool valor) { m_dataSet->Definicao(m_nome).requerido = valor; }

bool TField::AutoInc() const
{
  const auto *d = m_dataSet->DefinicaoDe(m_nome);
  return d && d->autoInc ? *d->autoInc : m_autoIncServidor;
}

void TField::SetAutoInc(bool valor) { m_dataSet->Definicao(m_nome).autoInc = valor; }

TAutoRefreshFlag TField::AutoGenerateValue() const
{
  if (const auto *d = m_dataSet->DefinicaoDe(m_nome); d && d->geracao)
    return *d->geracao;
  return m_autoIncServidor ? TAutoRefreshFlag::arAutoInc : TAutoRefreshFlag::arNone;
}

void TField::SetAutoGenerateValue(TAutoRefreshFlag valor) { m_dataSet->Definicao(m_nome).geracao = valor; }

bool TField::InKey() const { return m_dataSet->KeyFields().contains(m_nome, Qt::CaseInsensitive); }

bool TField::Visible() const
{
  const auto *d = m_dataSet->DefinicaoDe(m_nome);
  return !d || !d->visivel || *d->visivel;
}

void TField::SetVisible(bool valor) { m_dataSet->Definicao(m_nome).visivel = valor; }

int TField::DisplayWidth() const
{
  const auto *d = m_dataSet->DefinicaoDe(m_nome);
  return d ? d->largura : 0;
}

void TField::SetDisplayWidth(int valor) { m_dataSet->Definicao(m_nome).largura = valor; }

QString TField::DisplayFormat() const
{
  const auto *d = m_dataSet->DefinicaoDe(m_nome);
  return d ? d->formato : QString();
}

void TField::SetDisplayFormat(const QString &formato) { m_dataSet->Definicao(m_nome).formato = formato; }

// ---------------------------------------------------------------- TDataSet

namespace {

// Decimal places of each query's DECIMAL columns by field index, as the driver reports them (-1:
// none declared): a number without a display format shows them, so money shows its two decimals.
QHash<const TDataSet *, QList<int>> &CasasServidor()
{
  static QHash<const TDataSet *, QList<int>> casas;
  return casas;
}

int CasasDoServidor(const TDataSet *ds, int coluna)
{
  const auto it = CasasServidor().constFind(ds);
  return it != CasasServidor().constEnd() && coluna < it->size() ? it->at(coluna) : -1;
}

} // namespace

TDataSet::TDataSet(const QSqlDatabase &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

TDataSet::TDataSet(QObject *parent) : QAbstractTableModel(parent), m_memoria(true) {}

TDataSet::~TDataSet() { CasasServidor().remove(this); }

void TDataSet::SetSQL(const QString &sql)
{
  if (Active())
    Close();
  m_sql = sql;
}

QStringList TDataSet::SQLLines() const
{
  if (m_sql.isEmpty())
    return {};
  QStringList linhas = m_sql.split(u'\n');
  if (m_sql.endsWith(u'\n'))
    linhas.removeLast();
  for (QString &l : linhas)
    if (l.endsWith(u'\r'))
      l.chop(1);
  return linhas;
}

void TDataSet::SetSQLLines(const QStringList &linhas)
{
  // Each line ends with a break, so a last empty line survives the round trip.
  QString texto;
  for (const QString &l : linhas)
    texto += l + u'\n';
  SetSQL(texto);
}

const TDataSet::TDefinicaoCampo *TDataSet::DefinicaoDe(const QString &campo) const
{
  const auto it = m_definicoes.constFind(campo.toLower());
  return it == m_definicoes.cend() ? nullptr : &*it;
}

bool TDataSet::TemValorPadrao(const QString &campo) const
{
  if (!m_comPadrao) {
    QSet<QString> nomes;
    if (!m_memoria && !m_tabela.isEmpty()) {
      // Without an answer (a server with no information_schema) every NOT NULL column counts.
      QSqlQuery q(m_db);
      q.prepare(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                               "AND TABLE_NAME = ? AND COLUMN_DEFAULT IS NOT NULL"));
      q.addBindValue(m_tabela);
      if (q.exec())
        while (q.next())
          nomes.insert(q.value(0).toString().toLower());
    }
    m_comPadrao = nomes;
  }
  return m_comPadrao->contains(campo.toLower());
}

void TDataSet::AddField(const QString &nome, QMetaType::Type tipo, TFieldKind kind)
{
  if (Active())
    throw EDatabaseError(QStringLiteral("TDataSet.AddField: a tabela está aberta"));
  if (!m_memoria) {
    // A query's own columns come from the server; what the program adds is computed per row.
    m_declarados.append({nome, tipo, kind == TFieldKind::fkData ? TFieldKind::fkCalculated : kind});
    return;
  }
  m_campos.push_back(std::make_unique<TField>(this, int(m_campos.size()), nome, tipo, QString(), kind));
}

QStringList TDataSet::KeyFields() const
{
  if (!m_chave.isEmpty() || !m_chaveDaTabela || m_memoria || m_tabela.isEmpty())
    return m_chave;
  if (!m_chaveServidor) {
    QStringList campos;
    const QSqlIndex pk = m_db.primaryIndex(m_tabela);
    for (int i = 0; i < pk.count(); ++i)
      campos << pk.fieldName(i);
    // Nothing is kept while the server cannot tell (closed connection): the next call asks again.
    if (campos.isEmpty())
      return m_chave;
    m_chaveServidor = campos;
  }
  return *m_chaveServidor;
}

QStringList TDataSet::FieldDefNames() const
{
  QStringList nomes;
  for (const QString &k : m_ordemDefinicoes)
    nomes << m_definicoes.value(k).nome;
  return nomes;
}

QString TDataSet::FieldDefLabel(const QString &campo) const
{
  const auto *d = DefinicaoDe(campo);
  return d && d->rotulo ? *d->rotulo : QString();
}

bool TDataSet::FieldDefVisible(const QString &campo) const
{
  const auto *d = DefinicaoDe(campo);
  return !d || !d->visivel || *d->visivel;
}

int TDataSet::FieldDefWidth(const QString &campo) const
{
  const auto *d = DefinicaoDe(campo);
  return d ? d->largura : 0;
}

void TDataSet::SetMasterSource(TDataSet *mestre, const QStringList &campos)
{
  for (const auto &c : std::as_const(m_ligacoesMestre))
    disconnect(c);
  m_ligacoesMestre.clear();
  m_mestre = mestre;
  m_camposMestre = campos;
  if (!mestre)
    return;
  m_ligacoesMestre << connect(mestre, &TDataSet::AfterScroll, this, &TDataSet::MestreMudou)
                   << connect(mestre, &TDataSet::AfterPost, this, &TDataSet::MestreMudou)
                   << connect(mestre, &TDataSet::AfterClose, this, &TDataSet::MestreMudou);
}

void TDataSet::MestreMudou()
{
  if (!Active() || !m_mestre || m_estado == TDataSetState::dsEdit || m_estado == TDataSetState::dsInsert)
    return;
  QVariantList valores;
  for (const QString &c : std::as_const(m_camposMestre)) {
    const TField *f = m_mestre->Active() ? m_mestre->FindField(c) : nullptr;
    valores << (f ? f->Value() : QVariant());
  }
  if (valores == m_valoresMestre)
    return;
  Close();
  Open();
}

bool TDataSet::FieldDefInUpdate(const QString &campo) const
{
  const TDefinicaoCampo *d = DefinicaoDe(campo);
  return !d || d->gravar;
}

void TDataSet::SetIndexFieldNames(const QString &campos)
{
  m_ordem = campos;
  if (Active() && m_linhas.size() > 1)
    Ordenar();
}

void TDataSet::sort(int column, Qt::SortOrder order)
{
  if (column < 0 || column >= FieldCount())
    return;
  SetIndexFieldNames(Fields(column).FieldName() +
                     (order == Qt::DescendingOrder ? QStringLiteral(":D") : QString()));
}

namespace {

// Nulls first; numbers and dates by value; texts ignoring case.
int CompararValores(const QVariant &a, const QVariant &b, const TField &f)
{
  if (a.isNull() || b.isNull())
    return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  if (f.IsNumeric()) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (f.IsDateTime()) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    if (f.DataType() == QMetaType::QTime)
      return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

} // namespace

void TDataSet::OrdenarLinhas()
{
  if (m_ordem.trimmed().isEmpty() || m_linhas.size() < 2)
    return;
  QList<QPair<int, bool>> criterios;
  for (const QString &parte : m_ordem.split(u';', Qt::SkipEmptyParts)) {
    QString nome = parte.trimmed();
    bool desc = false;
    if (nome.endsWith(QLatin1String(":D"), Qt::CaseInsensitive)) {
      desc = true;
      nome.chop(2);
    }
    criterios.append({FieldByName(nome).Index(), desc});
  }
  std::stable_sort(m_linhas.begin(), m_linhas.end(), [&](const QVariantList &a, const QVariantList &b) {
    for (const auto &[coluna, desc] : criterios) {
      const int c = CompararValores(a.value(coluna), b.value(coluna), *m_campos[size_t(coluna)]);
      if (c != 0)
        return desc ? c > 0 : c < 0;
    }
    return false;
  });
}

void TDataSet::Ordenar()
{
  CheckBrowseMode();
  // The same record stays current: its position is found again after the sort.
  const int atual = m_atual;
  for (int i = 0; i < m_linhas.size(); ++i)
    m_linhas[i].append(i);
  beginResetModel();
  try {
    OrdenarLinhas();
  } catch (...) {
    for (QVariantList &l : m_linhas)
      l.removeLast();
    endResetModel();
    throw;
  }
  for (int i = 0; i < m_linhas.size(); ++i) {
    if (m_linhas[i].last().toInt() == atual)
      m_atual = i;
    m_linhas[i].removeLast();
  }
  endResetModel();
  Rolou();
}

void TDataSet::CalcularLinha(int linha)
{
  if (!OnCalcFields || linha < 0 || linha >= m_linhas.size())
    return;
  const int atual = m_atual;
  m_atual = linha;
  m_calculando = true;
  try {
    OnCalcFields(*this);
  } catch (...) {
    m_calculando = false;
    m_atual = atual;
    throw;
  }
  m_calculando = false;
  m_atual = atual;
}

void TDataSet::CalcularTodas()
{
  if (!OnCalcFields)
    return;
  for (int i = 0; i < m_linhas.size(); ++i)
    CalcularLinha(i);
  if (!m_linhas.isEmpty())
    emit dataChanged(index(0, 0), index(int(m_linhas.size()) - 1, FieldCount() - 1));
}

void TDataSet::CreateDataSet()
{
  beginResetModel();
  m_linhas.clear();
  m_atual = -1;
  m_estado = TDataSetState::dsBrowse;
  endResetModel();
  m_eof = m_bof = true;
  emit StateChanged();
  emit AfterOpen();
  emit DataChanged();
}

void TDataSet::Open()
{
  if (Active())
    return;
  if (m_memoria) {
    CreateDataSet();
    return;
  }
  if (m_mestre) {
    m_valoresMestre.clear();
    for (const QString &c : std::as_const(m_camposMestre)) {
      const TField *f = m_mestre->Active() ? m_mestre->FindField(c) : nullptr;
      m_valoresMestre << (f ? f->Value() : QVariant());
      m_params[c] = m_valoresMestre.last();
    }
  }
  QSqlQuery q(m_db);
  q.setForwardOnly(true);
  if (!q.prepare(m_sql)) {
    VerificarConexaoPerdida(m_db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
    if (m_sql.contains(u':' + it.key()))
      q.bindValue(u':' + it.key(), it.value());
  if (!q.exec()) {
    VerificarConexaoPerdida(m_db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }

  beginResetModel();
  m_campos.clear();
  const QSqlRecord rec = q.record();
  QList<int> &casas = CasasServidor()[this];
  casas.clear();
  for (int i = 0; i < rec.count(); ++i) {
    const QSqlField f = rec.field(i);
    auto campo = std::make_unique<TField>(this, i, f.name(), QMetaType::Type(f.metaType().id()), f.tableName());
    campo->m_naoNulo = f.requiredStatus() == QSqlField::Required;
    campo->m_autoIncServidor = f.isAutoValue();
    // Floating columns report 31 ("not fixed"): only fixed decimals are kept.
    casas << (campo->IsNumeric() && !campo->IsInteger() && f.precision() > 0 && f.precision() < 31 ? f.precision() : -1);
    m_campos.push_back(std::move(campo));
  }
  for (const TCampoDeclarado &d : std::as_const(m_declarados))
    m_campos.push_back(std::make_unique<TField>(this, int(m_campos.size()), d.nome, d.tipo, QString(), d.kind));
  m_comPadrao.reset();
  m_linhas.clear();
  while (q.next()) {
    QVariantList linha;
    linha.reserve(FieldCount());
    for (int i = 0; i < rec.count(); ++i)
      linha.append(q.value(i));
    for (qsizetype i = 0; i < m_declarados.size(); ++i)
      linha.append(QVariant());
    m_linhas.append(linha);
  }
  // Every row is in memory: outside a unit of work the read ends here, not with the screen.
  EncerrarLeitura(q, m_db);
  m_atual = m_linhas.isEmpty() ? -1 : 0;
  m_estado = TDataSetState::dsBrowse;
  endResetModel();
  CalcularTodas();
  // A sort field the query no longer returns leaves the rows in the order read.
  try {
    OrdenarLinhas();
  } catch (const EDatabaseError &) {
  }
  if (!m_ordem.trimmed().isEmpty() && !m_linhas.isEmpty())
    emit dataChanged(index(0, 0), index(int(m_linhas.size()) - 1, FieldCount() - 1));
  m_bof = true;
  m_eof = m_linhas.isEmpty();
  emit StateChanged();
  emit AfterOpen();
  emit DataChanged();
  emit AfterScroll();
}

void TDataSet::Close()
{
  if (!Active())
    return;
  beginResetModel();
  m_linhas.clear();
  if (!m_memoria)
    m_campos.clear();
  m_atual = -1;
  m_estado = TDataSetState::dsInactive;
  m_modificado = false;
  endResetModel();
  m_eof = m_bof = true;
  emit StateChanged();
  emit AfterClose();
  emit DataChanged();
}

void TDataSet::Refresh()
{
  if (m_memoria)
    return;
  const int recNo = RecNo();
  Close();
  Open();
  if (recNo > 0 && recNo <= RecordCount())
    SetRecNo(recNo);
}

void TDataSet::CheckActive() const
{
  if (!Active())
    throw EDatabaseError(QStringLiteral("Operação não permitida em um dataset fechado"));
}

TField *TDataSet::FindField(const QString &nome) const
{
  for (const auto &c : m_campos)
    if (c->FieldName().compare(nome, Qt::CaseInsensitive) == 0)
      return c.get();
  return nullptr;
}

TField &TDataSet::FieldByName(const QString &nome) const
{
  if (TField *f = FindField(nome))
    return *f;
  throw EDatabaseError(QStringLiteral("Campo '") + nome + QStringLiteral("' não encontrado"));
}

QVariant TDataSet::ValorAtual(int coluna) const
{
  if (m_atual < 0 || m_atual >= m_linhas.size())
    return {};
  return m_linhas[m_atual].value(coluna);
}

void TDataSet::DefinirValor(int coluna, const QVariant &valor)
{
  CheckActive();
  if (m_calculando) {
    // Calculated values belong to the row as shown; they are never written anywhere.
    m_linhas[m_atual][coluna] = valor;
    return;
  }
  if (m_estado != TDataSetState::dsEdit && m_estado != TDataSetState::dsInsert)
    throw EDatabaseError(QStringLiteral("O dataset não está em modo de edição ou inserção"));
  m_linhas[m_atual][coluna] = valor;
  m_alterados[coluna] = true;
  m_modificado = true;
  TField *campo = m_campos[size_t(coluna)].get();
  if (campo->FieldKind() == TFieldKind::fkData)
    CalcularLinha(m_atual);
  emit dataChanged(index(m_atual, 0), index(m_atual, FieldCount() - 1));
  emit FieldChanged(campo);
}

void TDataSet::DefinirEstado(TDataSetState estado)
{
  if (m_estado == estado)
    return;
  m_estado = estado;
  emit StateChanged();
}

void TDataSet::Rolou()
{
  emit DataChanged();
  emit AfterScroll();
}

void TDataSet::SetRecNo(int recNo)
{
  CheckActive();
  CheckBrowseMode();
  if (m_linhas.isEmpty())
    return;
  m_atual = qBound(0, recNo - 1, int(m_linhas.size()) - 1);
  m_bof = m_eof = false;
  Rolou();
}

void TDataSet::First()
{
  CheckActive();
  CheckBrowseMode();
  m_atual = m_linhas.isEmpty() ? -1 : 0;
  m_bof = true;
  m_eof = m_linhas.isEmpty();
  Rolou();
}

void TDataSet::Last()
{
  CheckActive();
  CheckBrowseMode();
  m_atual = int(m_linhas.size()) - 1;
  m_eof = true;
  m_bof = m_linhas.isEmpty();
  Rolou();
}

void TDataSet::Next()
{
  CheckActive();
  CheckBrowseMode();
  m_bof = false;
  if (m_atual + 1 >= m_linhas.size()) {
    m_eof = true;
    return;
  }
  ++m_atual;
  m_eof = false;
  Rolou();
}

void TDataSet::Prior()
{
  CheckActive();
  CheckBrowseMode();
  m_eof = false;
  if (m_atual <= 0) {
    m_bof = true;
    return;
  }
  --m_atual;
  m_bof = false;
  Rolou();
}

void TDataSet::Edit()
{
  CheckActive();
  if (m_estado == TDataSetState::dsEdit || m_estado == TDataSetState::dsInsert)
    return;
  if (m_linhas.isEmpty()) {
    Insert();
    return;
  }
  m_original = m_linhas[m_atual];
  m_alterados = QList<bool>(FieldCount(), false);
  m_modificado = false;
  DefinirEstado(TDataSetState::dsEdit);
}

void TDataSet::InserirEm(int linha)
{
  CheckActive();
  CheckBrowseMode();
  beginInsertRows({}, linha, linha);
  m_linhas.insert(linha, QVariantList(FieldCount()));
  m_atual = linha;
  endInsertRows();
  m_original.clear();
  m_alterados = QList<bool>(FieldCount(), false);
  m_modificado = false;
  m_bof = m_eof = false;
  DefinirEstado(TDataSetState::dsInsert);
  if (OnNewRecord)
    OnNewRecord(*this);
  Rolou();
}

void TDataSet::Insert() { InserirEm(m_atual < 0 ? 0 : m_atual); }

void TDataSet::Append() { InserirEm(int(m_linhas.size())); }

void TDataSet::CheckBrowseMode()
{
  // A new row the operator left untouched is dropped, not written (nor refused) on the way out.
  if (m_estado == TDataSetState::dsInsert && !m_modificado)
    Cancel();
  else if (m_estado == TDataSetState::dsEdit || m_estado == TDataSetState::dsInsert)
    Post();
}

bool TDataSet::Locate(const QString &campo, const QVariant &valor, TLocateOptions opcoes)
{
  CheckActive();
  const TField &f = FieldByName(campo);
  const QLocale local;
  auto texto = [&](const QVariant &v) {
    const QString t = v.isNull() ? QString() : v.toString();
    return opcoes.testFlag(TLocateOption::loCaseInsensitive) ? local.toUpper(t) : t;
  };
  const QString chave = texto(valor);
  for (int i = 0; i < m_linhas.size(); ++i) {
    const QVariant v = m_linhas[i].value(f.Index());
    // Integers compare by value: a key 7 read as 7.0 or "7" is the same row.
    bool achou;
    if (f.IsInteger() && !v.isNull() && !valor.isNull()) {
      bool ok = false;
      const qlonglong n = valor.toLongLong(&ok);
      achou = ok && v.toLongLong() == n;
    } else {
      const QString t = texto(v);
      achou = opcoes.testFlag(TLocateOption::loPartialKey) ? t.contains(chave) : t == chave;
    }
    if (achou) {
      CheckBrowseMode();
      m_atual = i;
      m_bof = m_eof = false;
      Rolou();
      return true;
    }
  }
  return false;
}

void TDataSet::Post()
{
  CheckActive();
  if (m_estado != TDataSetState::dsEdit && m_estado != TDataSetState::dsInsert)
    throw EDatabaseError(QStringLiteral("O dataset não está em modo de edição ou inserção"));
  if (BeforePost)
    BeforePost(*this);
  if (m_estado == TDataSetState::dsEdit && OnUpdateRecord)
    OnUpdateRecord(*this);
  if (!m_memoria && !m_tabela.isEmpty()) {
    for (;;) {
      try {
        GravarNoBanco();
        break;
      } catch (const EDatabaseError &e) {
        if (!OnPostError)
          throw;
        TDataAction acao = TDataAction::daFail;
        OnPostError(*this, e.Message(), acao);
        if (acao != TDataAction::daRetry)
          throw;
      }
    }
  }
  CalcularLinha(m_atual);
  m_original.clear();
  m_modificado = false;
  DefinirEstado(TDataSetState::dsBrowse);
  emit AfterPost();
}

void TDataSet::Cancel()
{
  if (m_estado == TDataSetState::dsInsert) {
    // Browsing already while the row goes: a grid that moves its current row on the removal
    // scrolls the dataset, which must not cancel (and remove) a second time.
    const int linha = m_atual;
    m_estado = TDataSetState::dsBrowse;
    m_original.clear();
    m_modificado = false;
    beginRemoveRows({}, linha, linha);
    m_linhas.removeAt(linha);
    if (m_atual >= m_linhas.size())
      m_atual = int(m_linhas.size()) - 1;
    endRemoveRows();
    if (m_atual >= m_linhas.size())
      m_atual = int(m_linhas.size()) - 1;
    if (m_linhas.isEmpty())
      m_bof = m_eof = true;
    emit StateChanged();
  } else if (m_estado == TDataSetState::dsEdit) {
    m_linhas[m_atual] = m_original;
    emit dataChanged(index(m_atual, 0), index(m_atual, FieldCount() - 1));
    m_original.clear();
    m_modificado = false;
    DefinirEstado(TDataSetState::dsBrowse);
  } else {
    return;
  }
  emit AfterCancel();
  Rolou();
}

void TDataSet::Delete()
{
  CheckActive();
  if (m_estado == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (m_estado == TDataSetState::dsEdit)
    Cancel();
  if (m_linhas.isEmpty())
    throw EDatabaseError(QStringLiteral("Não há registro para excluir"));
  if (BeforeDelete)
    BeforeDelete(*this);
  if (!m_memoria && !m_tabela.isEmpty()) {
    QVariantList chave;
    const QString onde = OndeChave(m_linhas[m_atual], chave);
    if (onde.isEmpty())
      throw EDatabaseError(QStringLiteral("TDataSet.Delete: a tabela ") + m_tabela + QStringLiteral(" não tem chave"));
    Executar(QStringLiteral("DELETE FROM ") + m_db.driver()->escapeIdentifier(m_tabela, QSqlDriver::TableName) +
                 QStringLiteral(" WHERE ") + onde,
             chave, onde, chave);
  }
  // The row is taken before the removal is announced: a grid moves its current row off a row being
  // removed and scrolls the dataset to a neighbour, which must not be removed in its place.
  const int linha = m_atual;
  beginRemoveRows({}, linha, linha);
  m_linhas.removeAt(linha);
  endRemoveRows();
  // The row after the deleted one is current, or the one before when the last row went.
  m_atual = qMin(linha, int(m_linhas.size()) - 1);
  m_eof = m_linhas.isEmpty();
  m_bof = m_linhas.isEmpty();
  emit AfterDelete();
  Rolou();
}

QString TDataSet::OndeChave(const QVariantList &linha, QVariantList &valores) const
{
  const QSqlDriver *drv = m_db.driver();
  QStringList onde;
  for (const QString &k : KeyFields()) {
    const TField &f = FieldByName(k);
    onde << drv->escapeIdentifier(f.FieldName(), QSqlDriver::FieldName) + QStringLiteral(" = ?");
    valores << linha.value(f.Index());
  }
  return onde.join(QStringLiteral(" AND "));
}

namespace {

// Whether the server's count of an UPDATE's rows includes rows it found but left as they were.
// MySQL counts only changed rows unless the connection asked for found rows.
bool ContaLinhasEncontradas(const QSqlDatabase &db)
{
  return db.driverName() != QLatin1String("QMYSQL") || db.connectOptions().contains(QLatin1String("CLIENT_FOUND_ROWS"));
}

} // namespace

bool TDataSet::LinhaExiste(const QString &onde, const QVariantList &chave)
{
  if (ContaLinhasEncontradas(m_db))
    return false;
  QSqlQuery q(m_db);
  if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + m_db.driver()->escapeIdentifier(m_tabela, QSqlDriver::TableName) +
                 QStringLiteral(" WHERE ") + onde))
    throw EDatabaseError(q.lastError().text());
  for (int i = 0; i < chave.size(); ++i)
    q.bindValue(i, chave[i]);
  if (!q.exec()) {
    VerificarConexaoPerdida(m_db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q.next() && q.value(0).toLongLong() > 0;
}

void TDataSet::Executar(const QString &sql, const QVariantList &valores, const QString &onde, const QVariantList &chave)
{
  // A post is its own unit of work, or joins the operation that is running.
  TTransacao t(m_db);
  QSqlQuery q(m_db);
  bool ok = q.prepare(sql);
  if (ok) {
    for (int i = 0; i < valores.size(); ++i)
      q.bindValue(i, valores[i]);
    ok = q.exec();
  }
  if (!ok) {
    VerificarConexaoPerdida(m_db, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  // No row found: what this station read is gone, and writing nothing is no success. The guard
  // rolls back; the record keeps its state so the operator sees what was not saved.
  if (q.numRowsAffected() == 0 && !LinhaExiste(onde, chave))
    throw ERegistroAlterado(QStringLiteral("Registro alterado ou excluído por outro usuário."));
  t.commit();
}

void TDataSet::GravarNoBanco()
{
  const QSqlDriver *drv = m_db.driver();
  const QString tabela = drv->escapeIdentifier(m_tabela, QSqlDriver::TableName);
  // Only the fields assigned since Edit/Insert are written, so columns computed by the query
  // (and those of other tables) never reach the update table.
  QStringList colunas;
  QVariantList valores;
  QList<TValorColuna> conferir;
  for (int i = 0; i < FieldCount(); ++i) {
    if (!m_alterados.value(i) || !FieldDefInUpdate(m_campos[size_t(i)]->FieldName()))
      continue;
    colunas << drv->escapeIdentifier(m_campos[size_t(i)]->FieldName(), QSqlDriver::FieldName);
    valores << m_linhas[m_atual][i];
    conferir << TValorColuna{m_campos[size_t(i)]->FieldName(), m_campos[size_t(i)]->DisplayLabel(), valores.last()};
  }
  VerificarLimitesColunas(m_db, m_tabela, conferir);
  if (m_estado == TDataSetState::dsInsert) {
    if (colunas.isEmpty())
      throw EDatabaseError(QStringLiteral("Nenhum campo do registro foi preenchido."));
    QStringList marcas;
    for (int i = 0; i < colunas.size(); ++i)
      marcas << QStringLiteral("?");
    TTransacao t(m_db);
    QSqlQuery q(m_db);
    bool ok = q.prepare(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + u')');
    if (ok) {
      for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
      ok = q.exec();
    }
    if (!ok) {
      VerificarConexaoPerdida(m_db, q.lastError());
      throw EDatabaseError(q.lastError().text());
    }
    // An auto-increment key comes back from the server.
    if (const QStringList chaves = KeyFields(); chaves.size() == 1) {
      if (TField *k = FindField(chaves.first()); k && k->IsNull() && q.lastInsertId().isValid())
        m_linhas[m_atual][k->Index()] = q.lastInsertId();
    }
    t.commit();
    return;
  }
  if (colunas.isEmpty())
    return;
  QVariantList chave;
  const QString onde = OndeChave(m_original, chave);
  if (onde.isEmpty())
    throw EDatabaseError(QStringLiteral("TDataSet.Post: a tabela ") + m_tabela + QStringLiteral(" não tem chave"));
  QStringList sets;
  for (const QString &c : colunas)
    sets << c + QStringLiteral(" = ?");
  Executar(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE ") + onde,
           valores + chave, onde, chave);
}

// ---------------------------------------------------------------- model

int TDataSet::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_linhas.size()); }

int TDataSet::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FieldCount(); }

QVariant TDataSet::ValueAt(int linha, int coluna) const
{
  if (linha < 0 || linha >= m_linhas.size())
    return {};
  return m_linhas[linha].value(coluna);
}

QVariant TDataSet::data(const QModelIndex &idx, int role) const
{
  if (!idx.isValid() || idx.row() >= m_linhas.size() || idx.column() >= FieldCount())
    return {};
  if (role == Qt::EditRole)
    return ValueAt(idx.row(), idx.column());
  if (role != Qt::DisplayRole)
    return {};
  const QVariant v = ValueAt(idx.row(), idx.column());
  if (v.isNull())
    return QString();
  const TField &f = *m_campos[size_t(idx.column())];
  if (f.IsInteger())
    return QString::number(v.toLongLong());
  if (f.IsNumeric()) {
    const QString formato = f.DisplayFormat();
    const int casas = formato.startsWith(QLatin1String("0.")) ? int(formato.size() - 2)
                      : formato.isEmpty()                      ? CasasDoServidor(this, idx.column())
                                                               : -1;
    if (casas >= 0) {
      Currency c;
      if (v.typeId() == QMetaType::QString && Currency::TryParse(v.toString(), c))
        return FormatarValor(c, ffFixed, casas);
      return LocaleBR().toString(v.toDouble(), 'f', casas);
    }
    return LocaleBR().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
  }
  switch (f.DataType()) {
  case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  default: return v.toString();
  }
}

Qt::ItemFlags TDataSet::flags(const QModelIndex &idx) const
{
  if (!idx.isValid() || idx.column() >= FieldCount())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (m_campos[size_t(idx.column())]->FieldKind() == TFieldKind::fkData)
    f |= Qt::ItemIsEditable;
  return f;
}

bool TDataSet::setData(const QModelIndex &idx, const QVariant &value, int role)
{
  if (role != Qt::EditRole || !idx.isValid() || idx.row() >= m_linhas.size() || idx.column() >= FieldCount())
    return false;
  TField &f = *m_campos[size_t(idx.column())];
  if (f.FieldKind() != TFieldKind::fkData)
    return false;
  if (idx.row() != m_atual) {
    CheckBrowseMode();
    m_atual = idx.row();
    m_bof = m_eof = false;
    Rolou();
  }
  Edit();
  if (value.typeId() == QMetaType::QString && f.DataType() != QMetaType::QString)
    f.SetAsString(value.toString());
  else
    f.SetValue(value);
  return true;
}

QVariant TDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Horizontal && section >= 0 && section < FieldCount())
    return m_campos[size_t(section)]->DisplayName();
  if (orientation == Qt::Vertical)
    return section + 1;
  return {};
}
