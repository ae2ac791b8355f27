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
// others load that dump, which takes a fraction of the time.
inline void SchemaPronto(const QString &banco)
{
  const QFileInfo lib(QCoreApplication::applicationDirPath() + QStringLiteral("/libvz_core.so"));
  const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/schema-cache");
  const QString arquivo = pasta + QStringLiteral("/schema-%1-%2.sql")
                                      .arg(lib.lastModified().toMSecsSinceEpoch())
                                      .arg(lib.size());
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
  // The dump names its database inside the triggers: its first line says which name to replace.
  QFile f(arquivo);
  if (lib.exists() && f.open(QIODevice::ReadOnly)) {
    const QByteArray origem = f.readLine().trimmed().mid(3);
    QByteArray sql = f.readAll();
    f.close();
    sql.replace(QByteArray('`' + origem + "`."), QByteArray('`' + banco.toUtf8() + "`."));
    if (!origem.isEmpty() && rodar(QStringLiteral("mariadb"), {banco}, sql, nullptr))
      return;
    // Half loaded: start again from an empty database.
    vztest::TestDb::ExecAdmin(u"DROP DATABASE IF EXISTS `" + banco + u'`');
    vztest::TestDb::ExecAdmin(u"CREATE DATABASE `" + banco + u'`');
  }
  ConstruirSchema(banco, false);
  if (!lib.exists() || QFileInfo::exists(arquivo))
    return;
  QByteArray dump;
  if (!rodar(QStringLiteral("mariadb-dump"),
             {QStringLiteral("--routines"), QStringLiteral("--triggers"), QStringLiteral("--skip-comments"), banco},
             QByteArray(), &dump))
    return;
  QDir().mkpath(pasta);
  // Written aside and renamed: tests running at the same time never read half a dump.
  const QString temp = arquivo + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
  QFile t(temp);
  if (t.open(QIODevice::WriteOnly) && t.write("-- " + banco.toUtf8() + '\n' + dump) > 0 && t.flush()) {
    t.close();
    // Dumps of earlier builds of the library are of no further use.
    for (const QString &velho : QDir(pasta).entryList({QStringLiteral("schema-*.sql")}, QDir::Files))
      QFile::remove(pasta + u'/' + velho);
    QFile::rename(temp, arquivo);
  }
  QFile::remove(temp);
}

inline QVariant Valor(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next())
    return QVariant();
  return q.value(0);
}
