#pragma once
// Helpers of the schema tests: the connection of the application to the test class's database and
// a build of the whole registered schema into it.
#include "platform/db/Conexao.h"
#include "schema/DefVRZM.h"
#include "support/TestDb.h"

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

inline QVariant Valor(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next())
    return QVariant();
  return q.value(0);
}
