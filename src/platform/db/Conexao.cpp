#include "platform/db/Conexao.h"

#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"
#include "platform/db/Transacao.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const kChaveZero = "vz_chave_zero";

QString ModoSql(bool chaveZero)
{
  return chaveZero ? QStringLiteral("NO_ENGINE_SUBSTITUTION,NO_AUTO_VALUE_ON_ZERO")
                   : QStringLiteral("NO_ENGINE_SUBSTITUTION");
}

QString NovoNome()
{
  static QAtomicInt contador;
  return QStringLiteral("vz_conexao_%1").arg(contador.fetchAndAddRelaxed(1) + 1);
}

void Exec(QSqlDatabase &conexao, const QString &sql)
{
  QSqlQuery q(conexao);
  if (!q.exec(sql))
    throw EDatabaseError(q.lastError().text());
}

} // namespace

QString OpcoesConexao() { return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;CLIENT_FOUND_ROWS"); }

QSqlDatabase AbrirConexao(const TParametrosConexao &p)
{
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), NovoNome());
  db.setHostName(p.Host);
  db.setPort(p.Porta);
  db.setUserName(p.Usuario);
  db.setPassword(p.Senha);
  db.setDatabaseName(p.Banco);
  // The driver must not reconnect by itself: a silent reconnect would lose the session state.
  db.setConnectOptions(OpcoesConexao());
  if (!db.open()) {
    const QString msg = db.lastError().text();
    const QString nome = db.connectionName();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nome);
    throw EDatabaseError(msg);
  }
  AplicarSessao(db, p.ChaveZero);
  return db;
}

TParametrosConexao ParametrosDe(const QSqlDatabase &conexao)
{
  TParametrosConexao p;
  p.Host = conexao.hostName();
  p.Porta = conexao.port() > 0 ? conexao.port() : 3306;
  p.Usuario = conexao.userName();
  p.Senha = conexao.password();
  p.Banco = conexao.databaseName();
  p.ChaveZero = conexao.driver() && conexao.driver()->property(kChaveZero).toBool();
  return p;
}

void AplicarSessao(QSqlDatabase &conexao, bool chaveZero)
{
  // A new session: statements prepared in an earlier one are gone with it, and so is its work.
  EsquecerComandos(conexao);
  TSessoes::GetInstance().Concluida(conexao);
  // Remembered on the driver object so that a reconnect applies the same state.
  if (conexao.driver())
    conexao.driver()->setProperty(kChaveZero, chaveZero);
  // One statement for the whole state, since every tick of a poller opens a connection. Each
  // statement sees what other stations have committed, with no snapshot kept between events.
  Exec(conexao, QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_general_ci, SESSION sql_mode = '") + ModoSql(chaveZero) +
                    QStringLiteral("', SESSION autocommit = 0, SESSION tx_isolation = 'READ-COMMITTED'"));
  // A server that logs statements refuses InnoDB writes at this level: the session then logs
  // mixed, or, when the account may not change that, keeps the server's level.
  QSqlQuery q(conexao);
  if (!q.exec(QStringLiteral("SELECT @@log_bin, UPPER(@@binlog_format)")) || !q.next())
    throw EDatabaseError(q.lastError().text());
  const bool registraComandos = q.value(0).toInt() == 1 && q.value(1).toString() == QLatin1String("STATEMENT");
  q.finish();
  if (registraComandos) {
    QSqlQuery misto(conexao);
    if (!misto.exec(QStringLiteral("SET SESSION binlog_format = 'MIXED'")))
      Exec(conexao, QStringLiteral("SET SESSION tx_isolation = @@GLOBAL.tx_isolation"));
  }
}

void Reconectar(QSqlDatabase &conexao)
{
  const bool chaveZero = conexao.driver() && conexao.driver()->property(kChaveZero).toBool();
  EsquecerComandos(conexao);
  conexao.close();
  if (!conexao.open())
    throw EDatabaseError(conexao.lastError().text());
  AplicarSessao(conexao, chaveZero);
}

void FecharConexao(QSqlDatabase &conexao)
{
  const QString nome = conexao.connectionName();
  EsquecerComandos(conexao);
  TSessoes::GetInstance().Concluida(conexao);
  conexao.close();
  conexao = QSqlDatabase();
  if (!nome.isEmpty())
    QSqlDatabase::removeDatabase(nome);
}

int CodigoErroServidor(const QSqlError &erro)
{
  bool ok = false;
  const int codigo = erro.nativeErrorCode().toInt(&ok);
  return ok ? codigo : 0;
}
