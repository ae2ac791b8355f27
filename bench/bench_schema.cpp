// Times a fresh schema build and a no-op rebuild on a test server.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them);
//   --pausa keeps the 100 ms status-text pause (default: zero, as in the suite).
#include "core/Clock.h"
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QSqlDatabase Conexao(const QString &banco)
{
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench_") + banco);
  db.setHostName(qEnvironmentVariable("VZ_TEST_DB_HOST", QStringLiteral("127.0.0.1")));
  db.setPort(qEnvironmentVariableIntValue("VZ_TEST_DB_PORT"));
  db.setUserName(qEnvironmentVariable("VZ_TEST_DB_USER"));
  db.setPassword(qEnvironmentVariable("VZ_TEST_DB_PASSWORD"));
  db.setDatabaseName(banco);
  return db;
}

void Construir(const QString &banco, const char *rotulo)
{
  QSqlDatabase app = Conexao(banco);
  if (app.open())
    AplicarSessao(app, false);
  QElapsedTimer relogio;
  relogio.start();
  int comandos = 0;
  {
    TDefVRZM def(app, false);
    def.CriarBD();
    comandos = def.QuantidadeComandos();
  }
  std::printf("%-16s %8.3f s  %6d statements\n", rotulo, relogio.nsecsElapsed() / 1e9, comandos);
  const QString nome = app.connectionName();
  app.close();
  app = QSqlDatabase();
  QSqlDatabase::removeDatabase(nome);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT")) {
    std::fprintf(stderr, "set VZ_TEST_DB_HOST/PORT/USER/PASSWORD (scripts/mariadb-private start DIR)\n");
    return 2;
  }
  vz::SetWaitScale(app.arguments().contains(QStringLiteral("--pausa")) ? 1.0 : 0.0);
  QTemporaryDir home;
  qputenv("VZ_HOME", home.path().toUtf8());
  const QString banco = QStringLiteral("vzbench_schema");
  try {
    {
      QSqlDatabase admin = Conexao(QString());
      if (!admin.open())
        throw EDatabaseError(QStringLiteral("no server"));
      QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + banco);
      admin.close();
      admin = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("bench_"));
    }
    Construir(banco, "fresh build");
    Construir(banco, "no-op rebuild");
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", ExceptionMessage(e).toUtf8().constData());
    return 1;
  }
  return 0;
}
