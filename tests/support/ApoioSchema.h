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
  auto rodar = [&](const QString &programa, QStringList args, const QString &entrada, const QString &saida) {
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), p.Senha);
    proc.setProcessEnvironment(env);
    if (!entrada.isEmpty())
      proc.setStandardInputFile(entrada);
    if (!saida.isEmpty())
      proc.setStandardOutputFile(saida);
    args = QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), u"--host=" + p.Host,
                       u"--port=" + QString::number(p.Porta), u"--user=" + p.Usuario} + args;
    proc.start(programa, args);
    return proc.waitForFinished(600000) && proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
  };
  if (lib.exists() && QFileInfo::exists(arquivo) &&
      rodar(QStringLiteral("mariadb"), {banco}, arquivo, QString()))
    return;
  ConstruirSchema(banco, false);
  if (!lib.exists() || QFileInfo::exists(arquivo))
    return;
  QDir().mkpath(pasta);
  // Written aside and renamed: tests running at the same time never read half a dump.
  const QString temp = arquivo + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
  if (rodar(QStringLiteral("mariadb-dump"), {QStringLiteral("--routines"), QStringLiteral("--triggers"),
                                             QStringLiteral("--skip-comments"), banco},
            QString(), temp))
    QFile::rename(temp, arquivo);
  QFile::remove(temp);
}

inline QVariant Valor(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next())
    return QVariant();
  return q.value(0);
}
