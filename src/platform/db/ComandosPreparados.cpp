#include "platform/db/ComandosPreparados.h"

#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

namespace {

// Enough for every statement of a sale and its documents; SQL built with varying text past this
// evicts the oldest instead of piling up handles on the server.
constexpr int kLimite = 64;

// Lives as a child of the driver, so it dies with the connection.
class TComandos : public QObject
{
public:
  TComandos(QSqlDriver *driver, const void *handle) : QObject(driver), Handle(handle) {}
  // The client handle of the session the statements were prepared in.
  const void *Handle;
  QHash<QString, QSqlQuery> Comandos;
  QStringList Ordem;
};

const char *const kNome = "vz_comandos_preparados";

// The client library's connection handle (a pointer held in the variant).
const void *Endereco(const QVariant &handle)
{
  if (!handle.isValid() || !(handle.metaType().flags() & QMetaType::IsPointer))
    return nullptr;
  return *static_cast<const void *const *>(handle.constData());
}

TComandos *Cache(const QSqlDatabase &conexao, bool criar)
{
  QSqlDriver *driver = conexao.driver();
  if (!driver)
    return nullptr;
  auto *c = driver->findChild<TComandos *>(QLatin1String(kNome), Qt::FindDirectChildrenOnly);
  const void *handle = Endereco(driver->handle());
  // A handle the statements were not prepared on: the session is another one.
  if (c && c->Handle != handle) {
    delete c;
    c = nullptr;
  }
  if (!c && criar && handle) {
    c = new TComandos(driver, handle);
    c->setObjectName(QLatin1String(kNome));
  }
  return c;
}

[[noreturn]] void Falhar(QSqlDatabase &db, const QSqlError &erro, bool recuperar)
{
  if (recuperar)
    VerificarConexaoPerdida(db, erro);
  throw ERecusaServidor(erro.text(), CodigoErroServidor(erro), erro.databaseText());
}

QSqlQuery Preparar(QSqlDatabase &db, const QString &sql, bool recuperar)
{
  QSqlQuery q(db);
  if (!q.prepare(sql))
    Falhar(db, q.lastError(), recuperar);
  return q;
}

// A second handle on the same prepared statement: the cache keeps one, the caller reads through
// the other. Qt discourages copies because both see every run; the rule above keeps them apart.
QSqlQuery Partilhar(const QSqlQuery &q)
{
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  return QSqlQuery(q);
  QT_WARNING_POP
}

} // namespace

QSqlQuery ExecutarPreparado(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores,
                            bool recuperar)
{
  QSqlDatabase db(conexao);
  TComandos *cache = db.isOpen() ? Cache(db, true) : nullptr;
  QSqlQuery q;
  const auto achado = cache ? cache->Comandos.constFind(sql) : QHash<QString, QSqlQuery>::const_iterator();
  if (cache && achado != cache->Comandos.cend() && !(achado->isActive() && achado->isSelect())) {
    q = Partilhar(*achado);
  } else {
    q = Preparar(db, sql, recuperar);
    if (cache) {
      if (!cache->Comandos.contains(sql)) {
        if (cache->Ordem.size() >= kLimite)
          cache->Comandos.remove(cache->Ordem.takeFirst());
        cache->Ordem << sql;
      }
      cache->Comandos.insert(sql, Partilhar(q));
    }
  }
  for (int i = 0; i < valores.size(); ++i)
    q.bindValue(i, valores.at(i));
  if (!q.exec()) {
    const QSqlError erro = q.lastError();
    // A statement that failed is prepared again next time.
    if (cache && cache->Comandos.contains(sql)) {
      cache->Comandos.remove(sql);
      cache->Ordem.removeOne(sql);
    }
    Falhar(db, erro, recuperar);
  }
  TSessoes::GetInstance().NotarComando(q, db);
  return q;
}

QObject *EstadoDaSessao(const QSqlDatabase &conexao) { return conexao.isOpen() ? Cache(conexao, true) : nullptr; }

void EsquecerComandos(const QSqlDatabase &conexao)
{
  if (QSqlDriver *driver = conexao.driver())
    delete driver->findChild<TComandos *>(QLatin1String(kNome), Qt::FindDirectChildrenOnly);
}

int ComandosPreparados(const QSqlDatabase &conexao)
{
  const TComandos *c = Cache(conexao, false);
  return c ? int(c->Comandos.size()) : 0;
}
