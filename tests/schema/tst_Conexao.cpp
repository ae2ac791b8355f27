#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QSqlQuery>
#include <QTest>

namespace {

QString Texto(QSqlDatabase &db, const QString &sql)
{
  QSqlQuery q(db);
  if (!q.exec(sql) || !q.next())
    return QStringLiteral("<erro>");
  return q.value(0).toString();
}

} // namespace

class TestConexao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  QSqlDatabase fOutra;

  // What another session sees (its own snapshot ended first: autocommit is off there too).
  int Linhas()
  {
    fOutra.rollback();
    return Texto(fOutra, QStringLiteral("SELECT COUNT(*) FROM t")).toInt();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    QSqlQuery q(fDb.Conexao());
    QVERIFY(q.exec("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB"));
    fOutra = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
  }
  void init()
  {
    QSqlQuery q(fDb.Conexao());
    q.exec("DELETE FROM t");
    fDb.Conexao().commit();
    fOutra.rollback();
  }

  void estadoDaSessaoTambemAoReconectar()
  {
    QSqlDatabase &db = fDb.Conexao();
    for (int vez = 0; vez < 2; ++vez) {
      QCOMPARE(Texto(db, "SELECT @@SESSION.autocommit"), QStringLiteral("0"));
      QCOMPARE(Texto(db, "SELECT @@SESSION.sql_mode"), QStringLiteral("NO_ENGINE_SUBSTITUTION"));
      QCOMPARE(Texto(db, "SELECT @@SESSION.character_set_client"), QStringLiteral("utf8mb4"));
      // Backslash escapes and double-quoted strings work as the system's SQL expects.
      QCOMPARE(Texto(db, "SELECT CONCAT(\"a\", 'b\\\\c')"), QStringLiteral("ab\\c"));
      Reconectar(db);
    }
    TParametrosConexao p = fDb.Parametros();
    p.ChaveZero = true;
    QSqlDatabase zero = AbrirConexao(p);
    Reconectar(zero);
    QCOMPARE(Texto(zero, "SELECT @@SESSION.sql_mode"), QStringLiteral("NO_AUTO_VALUE_ON_ZERO,NO_ENGINE_SUBSTITUTION"));
    FecharConexao(zero);
  }

  void guardaConfirmaOuDesfaz()
  {
    QSqlDatabase &db = fDb.Conexao();
    {
      TTransacao tr(db);
      QSqlQuery(db).exec("INSERT INTO t VALUES (1)");
      QCOMPARE(Linhas(), 0);
      tr.commit();
    }
    QCOMPARE(Linhas(), 1);
    {
      TTransacao tr(db);
      QSqlQuery(db).exec("INSERT INTO t VALUES (2)");
    }
    db.commit();
    QCOMPARE(Linhas(), 1);
  }

  void guardaInternaJuntaSeAExterna()
  {
    QSqlDatabase &db = fDb.Conexao();
    {
      TTransacao externa(db);
      QSqlQuery(db).exec("INSERT INTO t VALUES (1)");
      {
        TTransacao interna(db);
        QVERIFY(interna.Aninhada());
        QSqlQuery(db).exec("INSERT INTO t VALUES (2)");
        interna.commit();
      }
      QCOMPARE(Linhas(), 0);
      externa.commit();
    }
    QCOMPARE(Linhas(), 2);

    // An inner unit left without commit undoes the whole unit; the outer commit refuses.
    {
      TTransacao externa(db);
      QSqlQuery(db).exec("INSERT INTO t VALUES (3)");
      { TTransacao interna(db); }
      QSqlQuery(db).exec("INSERT INTO t VALUES (4)");
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, externa.commit());
    }
    db.commit();
    QCOMPARE(Linhas(), 2);
  }

  // Undoing a refused operation: outside a guard the end of reads takes the pending rows; a guard
  // undone before its end is over, so rows written after it are never committed by it, and an
  // inner guard undone ends the outer unit; a closed connection is left alone.
  void desfazerEncerraAUnidade()
  {
    QSqlDatabase &db = fDb.Conexao();
    QSqlQuery(db).exec("INSERT INTO t VALUES (1)");
    EncerrarLeitura(db);
    db.commit();
    QCOMPARE(Linhas(), 0);
    {
      TTransacao tr(db);
      QSqlQuery(db).exec("INSERT INTO t VALUES (2)");
      tr.rollback();
      QSqlQuery(db).exec("INSERT INTO t VALUES (3)");
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, tr.commit());
    }
    QCOMPARE(Linhas(), 0);
    {
      TTransacao externa(db);
      QSqlQuery(db).exec("INSERT INTO t VALUES (5)");
      {
        TTransacao interna(db);
        interna.rollback();
      }
      QSqlQuery(db).exec("INSERT INTO t VALUES (6)");
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, externa.commit());
    }
    QCOMPARE(Linhas(), 0);
    {
      TTransacao tr(db);
      QSqlQuery(db).exec("INSERT INTO t VALUES (4)");
      tr.commit();
    }
    QCOMPARE(Linhas(), 1);
    QSqlDatabase fechada = AbrirConexao(fDb.Parametros());
    FecharConexao(fechada);
    TTransacao deFechada(fechada);
    deFechada.rollback();
  }

  // A guard that is over but still in scope does not swallow the next unit of work.
  void guardaEncerradaNaoSeguraAProxima_data()
  {
    QTest::addColumn<bool>("desfeita");
    QTest::newRow("guard committed") << false;
    QTest::newRow("guard found its unit undone") << true;
  }
  void guardaEncerradaNaoSeguraAProxima()
  {
    QFETCH(bool, desfeita);
    QSqlDatabase &db = fDb.Conexao();
    TTransacao tr(db);
    QSqlQuery(db).exec("INSERT INTO t VALUES (1)");
    if (desfeita) {
      { TTransacao interna(db); }
      QVERIFY_THROWS_EXCEPTION(EDatabaseError, tr.commit());
    } else {
      tr.commit();
    }
    TDataSet ds(db);
    ds.SetSQL(QStringLiteral("SELECT id FROM t"));
    ds.SetUpdateTable(QStringLiteral("t"));
    ds.SetKeyFields({QStringLiteral("id")});
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("id")).SetAsInteger(2);
    ds.Post();
    QCOMPARE(Linhas(), desfeita ? 1 : 2);
    TTransacao depois(db);
    QVERIFY(!depois.Aninhada());
  }
};

VZ_TEST(TestConexao)
#include "tst_Conexao.moc"
