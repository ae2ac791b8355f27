#include "data/Blo.h"

#include "data/LiteralSQL.h"
#include "foundation/DM1.h"
#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/LimitesColunas.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString Crase(const QString &aNome) { return u'`' + aNome + u'`'; }

// The statement as the business object keeps it: each line ending in CR LF.
QString TextoComando(const QStringList &aLinhas)
{
  QString t;
  for (const QString &l : aLinhas)
    t += l + QStringLiteral("\r\n");
  return t;
}

bool Gravavel(const TBaseField &f)
{
  return !f.FieldName().isEmpty() && (f.KeyField() == TKeyField::AutoInc || f.KeyField() == TKeyField::PrimaryKey ||
                                      f.KeyField() == TKeyField::Normal);
}

bool Chave(const TBaseField &f)
{
  return !f.FieldName().isEmpty() && (f.KeyField() == TKeyField::AutoInc || f.KeyField() == TKeyField::PrimaryKey);
}

// The session clips what a column cannot hold (no strict mode): the written values are checked
// against the columns first, and one that does not fit is refused, naming the field.
void ConferirLimites(QSqlDatabase &aConexao, const QString &aTabela, const QList<const TBaseField *> &aCampos)
{
  QList<TValorColuna> valores;
  for (const TBaseField *f : aCampos) {
    QVariant v;
    switch (f->FieldType()) {
    case TFieldType::Currency:
      v = f->GetValue().value<Currency>().ToFixed(4);
      break;
    case TFieldType::String:
    case TFieldType::Integer:
    case TFieldType::Int64:
      v = f->GetValue();
      break;
    default:
      continue;
    }
    valores << TValorColuna{f->FieldName(), f->DisplayField(), v};
  }
  VerificarLimitesColunas(aConexao, aTabela, valores);
}

QString MensagemDe(const std::exception &e)
{
  const auto *ex = dynamic_cast<const Exception *>(&e);
  return ex ? ex->Message() : QString::fromUtf8(e.what());
}

void Falhou(QSqlDatabase &aConexao, const QSqlQuery &q)
{
  VerificarConexaoPerdida(aConexao, q.lastError());
  throw EDatabaseError(q.lastError().text());
}

// The table's next key from the server function getId.
qint64 NovoId(QSqlDatabase &aConexao, const QString &aTabela)
{
  QSqlQuery q = ExecutarPreparado(aConexao, QStringLiteral("SELECT getId(?) AS id"), {aTabela});
  if (!q.next())
    throw EDatabaseError(QStringLiteral("getId não retornou valor."));
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  return id;
}

} // namespace

TBLOBase::TBLOBase(const QSqlDatabase &aConector) : fConector(aConector) {}

TBLOBase::TBLOBase() : TBLOBase(TConnectionFactory::GetInstance()) {}

TBLOBase::~TBLOBase() = default;

QString TBLOBase::NomeTabela() const
{
  const std::unique_ptr<TDto> modelo(CriarDto());
  return modelo->GetTableName();
}

void TBLOBase::AdotarDto(TDto *aObj)
{
  fProprio.reset(aObj);
  fObj = aObj;
}

void TBLOBase::FreeAndNilRegister()
{
  if (fObj && fObj == fProprio.get())
    fProprio.reset();
  else
    delete fObj;
  fObj = nullptr;
}

QStringList TBLOBase::GetDefaultSelect() const
{
  const std::unique_ptr<TDto> modelo(CriarDto());
  const QString tabela = modelo->GetTableName();
  QStringList linhas{QStringLiteral("SELECT")};
  for (const TBaseField *f : modelo->Fields())
    if (Gravavel(*f))
      linhas << QStringLiteral("  ") + tabela + u'.' + f->FieldName() + u',';
  linhas.last().chop(1);
  linhas << QStringLiteral("FROM ") + tabela;
  return linhas;
}

QString TBLOBase::LinhaCondicao(const QString &aNome, const QVariant &aValor, bool aPrimeira)
{
  QString valor;
  if (aValor.metaType() == QMetaType::fromType<Currency>()) {
    valor = LiteralSQL::Moeda(aValor.value<Currency>());
  } else {
    switch (aValor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      valor = QString::number(aValor.toLongLong());
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      valor = QString::number(aValor.toDouble(), 'g', QLocale::FloatingPointShortest).replace(u',', u'.');
      break;
    case QMetaType::Bool:
      valor = LiteralSQL::Booleano(aValor.toBool());
      break;
    case QMetaType::QDate:
      valor = LiteralSQL::Data(aValor.toDate());
      break;
    case QMetaType::QTime:
      valor = LiteralSQL::Hora(aValor.toTime());
      break;
    case QMetaType::QDateTime:
      valor = LiteralSQL::DataHora(aValor.toDateTime());
      break;
    default:
      valor = LiteralSQL::Texto(aValor.toString());
    }
  }
  return (aPrimeira ? QStringLiteral("  ") : QStringLiteral("  AND ")) + aNome + QStringLiteral(" = ") + valor;
}

QVariant TBLOBase::ValorFiltro(const TBaseField &aCampo)
{
  const QVariant v = aCampo.GetValue();
  switch (aCampo.FieldType()) {
  case TFieldType::Enum:
  case TFieldType::Integer:
    return QVariant(int32_t(v.toLongLong()));
  case TFieldType::Int64:
    return QVariant(qint64(v.toLongLong()));
  case TFieldType::Currency:
  case TFieldType::Boolean:
  case TFieldType::String:
    return v;
  case TFieldType::Date:
    return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  case TFieldType::Time:
    return v.toTime().toString(QStringLiteral("HH:mm:ss"));
  case TFieldType::DateTime:
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  default:
    return QVariant();
  }
}

std::unique_ptr<QSqlQuery> TBLOBase::ExecutarLinhas(const TComandoSql &aComando) const
{
  QSqlDatabase conexao = fConector;
  auto q = std::make_unique<QSqlQuery>(conexao);
  q->setForwardOnly(true);
  if (!q->prepare(aComando.Linhas.join(u'\n')))
    Falhou(conexao, *q);
  for (const QVariant &v : aComando.Valores)
    q->addBindValue(v);
  if (!q->exec())
    Falhou(conexao, *q);
  TSessoes::GetInstance().NotarComando(*q, conexao);
  return q;
}

QStringList TBLOBase::SelectFiltrado(const QList<TFiltroSelect> &aFiltros) const
{
  QStringList linhas = GetDefaultSelect();
  linhas << QStringLiteral("WHERE");
  bool primeira = true;
  for (const TFiltroSelect &f : aFiltros) {
    linhas << LinhaCondicao(f.first, f.second, primeira);
    primeira = false;
  }
  return linhas;
}

bool TBLOBase::PreencherLista(const QStringList &aSQL, const QVariantList &aValores, TObjLstDtoBase &aLista,
                              QString &aMensagem)
{
  QString coluna;
  try {
    QSqlDatabase conexao = fConector;
    QSqlQuery q(conexao);
    q.setForwardOnly(true);
    // Amounts as exact decimal text, never through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A select with no value to bind runs as text, as it always did.
    if (aValores.isEmpty() ? !q.exec(aSQL.join(u'\n')) : !q.prepare(aSQL.join(u'\n')))
      Falhou(conexao, q);
    for (const QVariant &v : aValores)
      q.addBindValue(v);
    if (!aValores.isEmpty() && !q.exec())
      Falhou(conexao, q);
    const QSqlRecord rec = q.record();
    // Every object of the class has the same fields in the same order: columns are looked up once.
    QList<int> colunas;
    while (q.next()) {
      auto dto = std::unique_ptr<TDto>(CriarDto());
      const QList<TBaseField *> &campos = dto->Fields();
      if (colunas.isEmpty())
        for (const TBaseField *f : campos)
          colunas << (f->FieldName().isEmpty() ? -1 : rec.indexOf(f->FieldName()));
      for (qsizetype n = 0; n < campos.size(); ++n) {
        TBaseField *f = campos[n];
        if (f->FieldName().isEmpty() || f->KeyField() == TKeyField::Calculated)
          continue;
        coluna = f->FieldName();
        const int i = colunas.value(n, -1);
        if (i < 0)
          throw EDatabaseError(QStringLiteral("Campo '") + coluna + QStringLiteral("' não encontrado"));
        if (q.isNull(i))
          continue;
        LerValorColuna(*f, q.value(i));
      }
      coluna.clear();
      SetRecordedValues(*dto);
      aLista.AddDto(dto.release());
    }
    EncerrarLeitura(q, conexao);
    return true;
  } catch (const std::exception &e) {
    QString m;
    if (fObj)
      m = fObj->GetTableName();
    if (!coluna.isEmpty())
      m += u'.' + coluna;
    aMensagem = m + QStringLiteral(": ") + MensagemDe(e);
    return false;
  }
}

void TBLOBase::SetRecordedValues(TDto &aDto) const
{
  for (TBaseField *f : aDto.Fields())
    f->SetRecordedValues();
  aDto.SetState(TState::Ready);
}

TReturnBoolean TBLOBase::Post()
{
  TReturnBoolean r;
  r.Clear();
  if (!fObj)
    return r;
  switch (fObj->State()) {
  case TState::New:
  case TState::Insert:
    return Insert();
  case TState::Update:
    return Update();
  case TState::Delete:
    return Delete();
  default:
    r.HasError = false;
    r.Value = true;
    return r;
  }
}

TReturnBoolean TBLOBase::Escrever(const TComandoEscrita &aComando)
{
  TReturnBoolean r;
  r.Clear();
  fSql.clear();
  if (!fObj)
    return r;
  const QString tabela = fObj->GetTableName();
  try {
    QSqlDatabase conexao = fConector;
    aComando(conexao, tabela, r);
  } catch (const std::exception &e) {
    r.Clear();
    r.Mensage = tabela + QStringLiteral(": ") + MensagemDe(e);
  }
  return r;
}

TReturnBoolean TBLOBase::Insert()
{
  return Escrever([this](QSqlDatabase &conexao, const QString &tabela, TReturnBoolean &r) {
    QList<const TBaseField *> conferir;
    for (const TBaseField *f : fObj->Fields())
      if (Gravavel(*f) && f->KeyField() != TKeyField::AutoInc && !f->IsNull())
        conferir << f;
    ConferirLimites(conexao, tabela, conferir);
    QString colunas, valores;
    for (TBaseField *f : fObj->Fields()) {
      if (!Gravavel(*f))
        continue;
      const TFieldType tipo = f->FieldType();
      if ((tipo == TFieldType::Integer || tipo == TFieldType::Int64) && f->KeyField() == TKeyField::AutoInc) {
        // Always a fresh key: a value the object carried is replaced.
        const qint64 id = NovoId(conexao, tabela);
        f->SetValueBySQL(tipo == TFieldType::Integer ? QVariant(int32_t(id)) : QVariant(id));
      } else if (tipo == TFieldType::Unknown || f->IsNull()) {
        continue;
      }
      colunas += QStringLiteral(", ") + Crase(f->FieldName());
      valores += QStringLiteral(", ") + f->GetValueToSQL();
    }
    if (colunas.isEmpty()) {
      r.Mensage = tabela + QStringLiteral(": Não existem campos para inserir");
      return;
    }
    colunas.remove(0, 2);
    valores.remove(0, 2);
    if (valores.isEmpty()) {
      r.Mensage = tabela + QStringLiteral(": Não existem dados para inserir");
      return;
    }
    const QString sql = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas +
                        QStringLiteral(") VALUES (") + valores + u')';
    QSqlQuery q(conexao);
    if (!q.exec(sql))
      Falhou(conexao, q);
    TSessoes::GetInstance().NotarComando(q, conexao);
    SetRecordedValues(*fObj);
    fSql = TextoComando({sql});
    r.HasError = false;
    r.Value = true;
  });
}

namespace {

// Without the found-rows count an UPDATE that rewrote a row's own values reports no row: look.
bool LinhaExiste(QSqlDatabase &aConexao, const QString &aTabela, const QStringList &aChaves)
{
  if (aConexao.connectOptions().contains(QLatin1String("CLIENT_FOUND_ROWS")))
    return false;
  QSqlQuery q(aConexao);
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + aTabela + QStringLiteral(" WHERE ") +
              aChaves.join(QStringLiteral(" AND "))))
    Falhou(aConexao, q);
  return q.next() && q.value(0).toLongLong() > 0;
}

// Runs an UPDATE or DELETE of one row; no row found is an error: another station removed the row
// (or changed its key). aChaves, for an UPDATE, lets a row whose values were already those count.
void GravarLinha(QSqlDatabase &aConexao, const QStringList &aLinhas, const QString &aTabela, const QStringList &aChaves)
{
  QSqlQuery q(aConexao);
  if (!q.exec(aLinhas.join(QStringLiteral("\r\n"))))
    Falhou(aConexao, q);
  TSessoes::GetInstance().NotarComando(q, aConexao);
  if (q.numRowsAffected() == 0 && (aChaves.isEmpty() || !LinhaExiste(aConexao, aTabela, aChaves)))
    throw EDatabaseError(QStringLiteral("registro não encontrado"));
}

// The items one per line, each after the first behind the separator.
QStringList Linhas(const QString &aSeparador, const QStringList &aItens)
{
  QStringList l;
  for (qsizetype i = 0; i < aItens.size(); ++i)
    l << (i == 0 ? aItens[i] : aSeparador + aItens[i]);
  return l;
}

} // namespace

TReturnBoolean TBLOBase::Update()
{
  return Escrever([this](QSqlDatabase &conexao, const QString &tabela, TReturnBoolean &r) {
    QStringList sets, chaves;
    QList<const TBaseField *> conferir;
    for (const TBaseField *f : fObj->Fields()) {
      if (!Gravavel(*f))
        continue;
      // A null field is always written: the row may hold a value another station put there.
      if (f->IsNull())
        sets << f->FieldName() + QStringLiteral(" = NULL");
      else if (f->GetValueToSQL() != f->GetRecordedValueToSQL()) {
        sets << Crase(f->FieldName()) + QStringLiteral(" = ") + f->GetValueToSQL();
        conferir << f;
      }
      // The row is found by the key it was read with, also when the key itself changes.
      if (Chave(*f))
        chaves << Crase(f->FieldName()) + QStringLiteral(" = ") + f->GetRecordedValueToSQL();
    }
    if (sets.isEmpty()) {
      r.HasError = false;
      r.Value = false;
      r.Mensage = tabela + QStringLiteral(": Não existem campos para atualizar");
      return;
    }
    if (chaves.isEmpty()) {
      r.Mensage = tabela + QStringLiteral(": Não existem existem campos primários");
      return;
    }
    ConferirLimites(conexao, tabela, conferir);
    const QStringList linhas = QStringList{QStringLiteral("UPDATE ") + tabela, QStringLiteral("SET")} +
                               Linhas(QStringLiteral(","), sets) + QStringList{QStringLiteral("WHERE")} +
                               Linhas(QStringLiteral("AND "), chaves);
    GravarLinha(conexao, linhas, tabela, chaves);
    SetRecordedValues(*fObj);
    fSql = TextoComando(linhas);
    r.HasError = false;
    r.Value = true;
  });
}

TReturnBoolean TBLOBase::Delete()
{
  return Escrever([this](QSqlDatabase &conexao, const QString &tabela, TReturnBoolean &r) {
    QStringList chaves;
    for (const TBaseField *f : fObj->Fields())
      if (Chave(*f))
        chaves << Crase(f->FieldName()) + QStringLiteral(" = ") + f->GetValueToSQL();
    if (chaves.isEmpty()) {
      r.Mensage = tabela + QStringLiteral(": Não existem campos primários");
      return;
    }
    const QStringList linhas = QStringList{QStringLiteral("DELETE FROM ") + tabela, QStringLiteral("WHERE")} +
                               Linhas(QStringLiteral("AND "), chaves);
    GravarLinha(conexao, linhas, tabela, {});
    fObj->SetState(TState::Excluded);
    fSql = TextoComando(linhas);
    r.HasError = false;
    r.Value = true;
  });
}

TReturnBoolean ResultadoBlo(const std::function<bool()> &trabalho)
{
  TReturnBoolean r;
  r.Clear();
  try {
    r.Value = trabalho();
    r.HasError = false;
  } catch (const std::exception &e) {
    r.Clear();
    r.Mensage = ExceptionMessage(e);
  }
  return r;
}
