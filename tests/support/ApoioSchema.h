#pragma once
// Helpers of the schema tests: the connection of the application to the test class's database and
// a build of the whole registered schema into it.
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// The application's connection to a database that may not exist yet: configured, not opened.
inline QSqlDatabase ConexaoConfigurada(const QString &banco)
{
  const TParametrosConexao p = vztest::TestDb::Parametros(banco);
  static int n = 0;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("vz_teste_%1").arg(++n));
  db.setHostName(p.Host);
  db.setPort(p.Porta);
  db.setUserName(p.Usuario);
  db.setPassword(p.Senha);
  db.setDatabaseName(banco);
  return db;
}

// Runs the schema build of the registered tables on database banco. aberta false: the
// application's connection stays closed, as the start-up check leaves it for the build.
inline void ConstruirSchema(const QString &banco, bool sincronizar, int *comandos = nullptr, bool aberta = true)
{
  QSqlDatabase app = ConexaoConfigurada(banco);
  const QString nome = app.connectionName();
  if (aberta && app.open())
    AplicarSessao(app, false);
  {
    TDefVRZM def(app, sincronizar);
    def.CriarBD();
    if (comandos)
      *comandos = def.QuantidadeComandos();
  }
  app.close();
  app = QSqlDatabase();
  QSqlDatabase::removeDatabase(nome);
}

// The whole registered schema in database banco, for tests that need the tables but do not test
// their building: the first test of a run builds it and keeps a dump beside the test programs
// (named after the library that holds the schema code, so a rebuilt library builds afresh); the
// others load that dump, which takes a fraction of the time. sincronizar: the schema of a shop
// with change capture on, kept in a dump of its own. True when the dump was loaded, false when
// the schema was built.
inline bool SchemaPronto(const QString &banco, bool sincronizar = false)
{
  const QFileInfo lib(QCoreApplication::applicationDirPath() + QStringLiteral("/libvz_core.so"));
  const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/schema-cache");
  const QString versao = QStringLiteral("schema-%1-%2").arg(lib.lastModified().toMSecsSinceEpoch()).arg(lib.size());
  const QString arquivo =
      pasta + u'/' + versao + (sincronizar ? QStringLiteral("-captura") : QString()) + QStringLiteral(".sql");
  const TParametrosConexao p = vztest::TestDb::Parametros(banco);
  auto rodar = [&](const QString &programa, QStringList args, const QByteArray &entrada, QByteArray *saida) {
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), p.Senha);
    proc.setProcessEnvironment(env);
    args = QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), u"--host=" + p.Host,
                       u"--port=" + QString::number(p.Porta), u"--user=" + p.Usuario} + args;
    proc.start(programa, args);
    if (!proc.waitForStarted())
      return false;
    proc.write(entrada);
    proc.closeWriteChannel();
    QByteArray lido;
    while (proc.state() != QProcess::NotRunning) {
      proc.waitForReadyRead(1000);
      lido += proc.readAllStandardOutput();
    }
    lido += proc.readAllStandardOutput();
    if (saida)
      *saida = lido;
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
  };
  // A database the test has not made yet is made as the build makes it.
  const QString criar = u"CREATE DATABASE IF NOT EXISTS `" + banco +
                        u"` DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci";
  vztest::TestDb::ExecAdmin(criar);
  // The dump names its database inside the triggers: its first line says which name to replace.
  auto carregar = [&] {
    QFile f(arquivo);
    if (!lib.exists() || !f.open(QIODevice::ReadOnly))
      return false;
    const QByteArray origem = f.readLine().trimmed().mid(3);
    QByteArray sql = f.readAll();
    f.close();
    // Quoted, or bare as the capture triggers write it in their names and bodies.
    sql.replace(QByteArray('`' + origem + "`."), QByteArray('`' + banco.toUtf8() + "`."));
    sql.replace(QByteArray(' ' + origem + ".`"), QByteArray(' ' + banco.toUtf8() + ".`"));
    if (!origem.isEmpty() && rodar(QStringLiteral("mariadb"), {banco}, sql, nullptr))
      return true;
    // Half loaded: start again from an empty database.
    vztest::TestDb::ExecAdmin(u"DROP DATABASE IF EXISTS `" + banco + u'`');
    vztest::TestDb::ExecAdmin(criar);
    return false;
  };
  if (carregar())
    return true;
  // The tests that start together at the beginning of a run would all build the schema at once:
  // one builds it, the others wait for its dump. The lock is stale only once its holder has died,
  // however long a build takes on a busy machine.
  QDir().mkpath(pasta);
  QLockFile trava(arquivo + QStringLiteral(".lock"));
  trava.setStaleLockTime(0);
  const bool travado = lib.exists() && trava.lock();
  if (travado && carregar())
    return true;
  ConstruirSchema(banco, sincronizar);
  if (!lib.exists() || QFileInfo::exists(arquivo))
    return false;
  QByteArray dump;
  if (!rodar(QStringLiteral("mariadb-dump"),
             {QStringLiteral("--routines"), QStringLiteral("--triggers"), QStringLiteral("--skip-comments"), banco},
             QByteArray(), &dump))
    return false;
  // Written aside and renamed: tests running at the same time never read half a dump.
  const QString temp = arquivo + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
  QFile t(temp);
  if (t.open(QIODevice::WriteOnly) && t.write("-- " + banco.toUtf8() + '\n' + dump) > 0 && t.flush()) {
    t.close();
    // Dumps of earlier builds of the library are of no further use.
    for (const QString &velho : QDir(pasta).entryList({QStringLiteral("schema-*.sql")}, QDir::Files))
      if (!velho.startsWith(versao + u'-') && !velho.startsWith(versao + u'.'))
        QFile::remove(pasta + u'/' + velho);
    QFile::rename(temp, arquivo);
  }
  QFile::remove(temp);
  return false;
}

inline QVariant Valor(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next())
    return QVariant();
  return q.value(0);
}
