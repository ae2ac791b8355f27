#pragma once
// The database fixture: each test class works in its own database on the private test server that
// scripts/test starts (VZ_TEST_DB_HOST/PORT/USER/PASSWORD), so `ctest -j` is safe. No test reaches
// any other server, save the one a test that restarts its server starts for itself under the build
// folder (tests/jornada/ServidorProprio.h). Without VZ_TEST_DB_PORT the database tests skip.
#include "platform/db/Conexao.h"

#include <QSqlDatabase>
#include <QString>

class TIniFile;

namespace vztest {

class TestDb
{
public:
  TestDb() = default;
  ~TestDb();
  TestDb(const TestDb &) = delete;
  TestDb &operator=(const TestDb &) = delete;

  static bool Disponivel();
  // The database name of the running test class: "vzt_" and the class name in lower case.
  static QString NomeDoBanco();
  // Parameters of the test server, on the given database (empty: none selected).
  static TParametrosConexao Parametros(const QString &banco);

  // Drops and creates the class's database and opens the connection on it.
  void Criar();
  // Drops the class's database (the connection is closed first).
  void Apagar();
  const QString &Nome() const { return fNome; }
  QSqlDatabase &Conexao() { return fConexao; }
  TParametrosConexao Parametros() const { return Parametros(fNome); }
  // Runs one statement on a fresh connection without database; raises on failure. A DROP DATABASE
  // refused for files a cut trigger statement left in the server's folder takes them away and retries.
  static void ExecAdmin(const QString &sql);
  // The installation file's [ConexaoPadrao] section: the test server, database banco, that port.
  static void EscreverConexaoPadrao(TIniFile &ini, const QString &banco, int porta);
  // The same section naming another server (its Banco the database).
  static void EscreverConexaoPadrao(TIniFile &ini, const TParametrosConexao &servidor);

private:
  // Takes away those files in folder banco of the server's data folder pastaDados.
  static void RemoverSobras(const QString &pastaDados, const QString &banco);

  QString fNome;
  QSqlDatabase fConexao;
};

} // namespace vztest

// First line of a database test's initTestCase (or of any test using the server).
#define VZ_SKIP_SEM_BANCO()                                                                        \
  do {                                                                                             \
    if (!::vztest::TestDb::Disponivel())                                                           \
      QSKIP("Sem servidor de teste: VZ_TEST_DB_PORT não definido (rode scripts/test).");         \
  } while (0)
