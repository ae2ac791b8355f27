#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "foundation/ListaCodigoTexto.h"
#include "support/VzTest.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>

// Items built from a query on the private test server (no database needed: the rows come from
// a SELECT without tables).
class TestListaCodigo : public QObject
{
  Q_OBJECT
private:
  QSqlDatabase fConexao;
  const QString fSql = QStringLiteral(
      "SELECT 1 AS id, 'DINHEIRO' AS nome UNION ALL SELECT 3, 'CARTAO' UNION ALL SELECT 12, NULL");

private slots:
  void initTestCase()
  {
    if (qEnvironmentVariableIsEmpty("VZ_TEST_DB_PORT"))
      QSKIP("Sem servidor de teste: VZ_TEST_DB_PORT não definido (rode scripts/test).");
    fConexao = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("tst_listacodigo"));
    fConexao.setHostName(qEnvironmentVariable("VZ_TEST_DB_HOST", QStringLiteral("127.0.0.1")));
    fConexao.setPort(qEnvironmentVariableIntValue("VZ_TEST_DB_PORT"));
    fConexao.setUserName(qEnvironmentVariable("VZ_TEST_DB_USER"));
    fConexao.setPassword(qEnvironmentVariable("VZ_TEST_DB_PASSWORD"));
    QVERIFY2(fConexao.open(), qPrintable(fConexao.lastError().text()));
  }

  void cleanupTestCase()
  {
    fConexao.close();
    fConexao = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tst_listacodigo"));
  }

  void itens_data()
  {
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("nenhum");
    QTest::addColumn<bool>("descricaoPrimeiro");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("code and description")
        << "nome" << "" << false << QStringList{"[1]  DINHEIRO", "[3]  CARTAO", "[12]  "};
    QTest::newRow("none entry") << "nome" << "Todos" << false
                                << QStringList{"- Todos", "[1]  DINHEIRO", "[3]  CARTAO", "[12]  "};
    QTest::newRow("description first")
        << "nome" << "" << true << QStringList{"DINHEIRO [1] ", "CARTAO [3] ", " [12] "};
    QTest::newRow("code only") << "" << "" << true << QStringList{"[1] ", "[3] ", "[12] "};
  }
  void itens()
  {
    QFETCH(QString, descricao);
    QFETCH(QString, nenhum);
    QFETCH(bool, descricaoPrimeiro);
    QFETCH(QStringList, esperado);
    const QStringList lista = GetListaCodigoTexto(fConexao, fSql, QStringLiteral("id"), descricao, nenhum,
                                                  descricaoPrimeiro);
    QCOMPARE(lista, esperado);
    // The items find their way back to their codes.
    QCOMPARE(IndexOfCodigo(lista, QStringLiteral("3"), -1, descricaoPrimeiro), nenhum.isEmpty() ? 1 : 2);
    QCOMPARE(GetCodigo(lista.last()), QStringLiteral("12"));
  }

  void erroDoBanco()
  {
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             GetListaCodigoTexto(fConexao, QStringLiteral("SELECT * FROM nao_existe"),
                                                 QStringLiteral("id")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             GetListaCodigoTexto(fConexao, fSql, QStringLiteral("codigo")));
  }
};
VZ_TEST(TestListaCodigo)

#include "tst_ListaCodigo.moc"
