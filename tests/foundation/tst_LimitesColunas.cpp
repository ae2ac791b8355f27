/*
 * Runs TDataSet against a real table whose columns have known ranges. initTestCase creates the
 * table with one row and commits it; the table-driven test then enters each value into that row
 * and into a new one, and checks the outcome of Post against what the table holds. The last test
 * opens a dataset from an event loop and alters the table through a second connection on another
 * thread. Both tests share the table and fCon, and the ALTER TABLE leaves an extra column behind
 * for anything that runs after it.
 */
#include "core/Exceptions.h"
#include "platform/db/Conexao.h"
#include "platform/db/DataSet.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/FimLeituras.h"
#include "platform/db/Transacao.h"
#include "support/ApoioDados.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <thread>

using vztest::TestDb;

// A post refuses what a column cannot hold, naming the field, instead of the server clipping it;
// and a dataset left open on a screen holds nothing that stops another station's schema change.
class TestLimitesColunas : public QObject
{
  Q_OBJECT
  TestDb fDb;
  // Opened in initTestCase; it stays invalid when that slot stops early, which is why
  // cleanupTestCase asks first.
  QSqlDatabase fCon;

  QString Um(const QString &sql)
  {
    // The text is taken before the read is ended, so a check made through this helper does not
    // leave its own read open on the connection that the dataset under test uses.
    const QString r = Linhas(fCon, sql);
    EncerrarLeitura(fCon);
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    fCon = AbrirConexao(fDb.Parametros());
    QVERIFY(Executar(fCon, QStringLiteral(
                               "CREATE TABLE notas (id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, obs VARCHAR(60),"
                               " qtde DECIMAL(9,3) UNSIGNED, total DECIMAL(15,2), parcelas TINYINT UNSIGNED, codigo INT)")));
    QVERIFY(Executar(fCon, QStringLiteral("INSERT INTO notas (obs, qtde, total) VALUES ('antes', 1, 10)")));
    Confirmar(fCon);
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void valorQueNaoCabe_data()
  {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("mensagem"); // empty: stored as typed
    // The label set on the field appears in the message, not the column name.
    QTest::newRow("observação de 100 letras") << "obs" << "Observação" << QString(100, u'x')
                                              << "O campo \"Observação\" aceita até 60 caracteres; o texto informado tem 100.";
    // The limit counts characters, not bytes: 60 times ã takes 120 bytes in UTF-8 and still fits
    // VARCHAR(60).
    QTest::newRow("observação de 60 letras com acento") << "obs" << "Observação" << QString(60, u'ã') << QString();
    // DECIMAL(15,2) leaves 15 - 2 = 13 digits before the comma, so 14 nines are one digit too
    // many.
    QTest::newRow("total de 14 dígitos") << "total" << "Total" << "99999999999999,99"
                                         << "O valor 99999999999999,99 não cabe no campo \"Total\" (até 9999999999999,99).";
    QTest::newRow("total no limite") << "total" << "Total" << "9999999999999,99" << QString();
    QTest::newRow("total negativo") << "total" << "Total" << "-5,00" << QString();
    // DECIMAL(9,3) leaves 6 digits before the comma; 1234567 has 7.
    QTest::newRow("quantidade acima da coluna") << "qtde" << "Qtde" << "1234567"
                                                << "O valor 1234567 não cabe no campo \"Qtde\" (até 999999,999).";
    QTest::newRow("quantidade no limite") << "qtde" << "Qtde" << "999999,999" << QString();
    // With no label set, the message falls back to the column name.
    QTest::newRow("parcelas acima de 255") << "parcelas" << QString() << "300"
                                           << "O valor 300 não cabe no campo \"parcelas\" (até 255).";
    // One below the smallest INT, -2147483648. The message names the upper limit even when the
    // value is too low.
    QTest::newRow("código abaixo do int") << "codigo" << "Código" << "-2147483649"
                                          << "O valor -2147483649 não cabe no campo \"Código\" (até 2147483647).";
  }
  void valorQueNaoCabe()
  {
    QFETCH(QString, campo);
    QFETCH(QString, rotulo);
    QFETCH(QString, entrada);
    QFETCH(QString, mensagem);
    TDataSet ds(fCon);
    ds.SetSQL(QStringLiteral("SELECT * FROM notas ORDER BY id"));
    ds.SetUpdateTable(QStringLiteral("notas"));
    ds.SetKeyFields({QStringLiteral("id")});
    if (!rotulo.isEmpty())
      ds.SetFieldDefLabel(campo, rotulo);
    ds.Open();
    // Both readings are taken before anything is posted, so that a refused value can be shown to
    // have changed neither the row nor the row count.
    const QString antes = Um(QStringLiteral("SELECT CONCAT_WS('|', obs, qtde, total, parcelas, codigo) FROM notas WHERE id = 1"));
    const int linhas = Um(QStringLiteral("SELECT COUNT(*) FROM notas")).toInt();
    // The same value on an edit of a stored row and on a new row.
    for (const bool novo : {false, true}) {
      if (novo)
        ds.Append();
      else
        ds.Edit();
      // The value is entered as text, with a decimal comma, as a user would type it. Setting it is
      // outside the try block: the refusal is expected from Post.
      ds.FieldByName(campo).SetAsString(entrada);
      try {
        ds.Post();
        QVERIFY2(mensagem.isEmpty(), "stored a value its column cannot hold");
      } catch (const EOverflow &e) {
        QCOMPARE(e.Message(), mensagem);
        QCOMPARE(ds.State(), novo ? TDataSetState::dsInsert : TDataSetState::dsEdit); // kept on the screen
        // Cancel drops the refused entry, so the second pass can start its Append from a dataset
        // that is no longer editing.
        ds.Cancel();
      }
    }
    if (!mensagem.isEmpty()) {
      QCOMPARE(Um(QStringLiteral("SELECT CONCAT_WS('|', obs, qtde, total, parcelas, codigo) FROM notas WHERE id = 1")), antes);
      QCOMPARE(Um(QStringLiteral("SELECT COUNT(*) FROM notas")).toInt(), linhas);
    } else {
      // The edit adds no row and the append adds one, hence exactly one more.
      QCOMPARE(Um(QStringLiteral("SELECT COUNT(*) FROM notas")).toInt(), linhas + 1);
    }
    ds.Close();
    EncerrarLeitura(fCon);
  }

  // A screen's dataset stays open; once the event that opened it has returned, another station's
  // ALTER TABLE goes through at once instead of waiting for the screen's read.
  void datasetAbertoEAlterTable()
  {
    // Installed before the dataset opens, so that its signal can report the end of the read which
    // the open starts.
    TFimLeituras *fim = TFimLeituras::Instalar();
    QVERIFY(fim);
    TDataSet ds(fCon);
    ds.SetSQL(QStringLiteral("SELECT * FROM notas ORDER BY id"));
    QEventLoop loop;
    connect(fim, &TFimLeituras::Encerradas, &loop, &QEventLoop::quit);
    // The open runs as an event of the program's loop, as a screen's handler does.
    QTimer::singleShot(0, &ds, [&ds] { ds.Open(); });
    // Ends the wait after 30 seconds if the signal does not come, so the test cannot hang here.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(ds.Active());

    QString erro;
    bool feito = false;
    const TParametrosConexao p = fDb.Parametros();
    std::thread outra([&] {
      // A QSqlDatabase connection may be used only in the thread that created it, so this one is
      // opened and closed inside the thread.
      QSqlDatabase con = AbrirConexao(p);
      QSqlQuery q(con);
      // ALTER TABLE waits for the metadata lock of any transaction that has read the table. Two
      // seconds turn such a wait into an error, which feito and erro carry out.
      q.exec(QStringLiteral("SET SESSION lock_wait_timeout = 2"));
      feito = q.exec(QStringLiteral("ALTER TABLE notas ADD COLUMN extra INT"));
      erro = q.lastError().text();
      FecharConexao(con);
    });
    // The thread writes feito and erro by reference; they may be read only after the join.
    outra.join();
    QVERIFY2(feito, qPrintable(erro));
    // Ending the read must not close the dataset: the screen keeps its rows.
    QVERIFY(ds.Active());
    QCOMPARE(ds.RecordCount() > 0, true);
  }
};
VZ_TEST(TestLimitesColunas)

#include "tst_LimitesColunas.moc"
