#include "support/ApoioSchema.h"
#include "core/Exceptions.h"
#include "foundation/ReservaChaves.h"
#include "platform/db/ComandosPreparados.h"
#include "support/VzTest.h"

#include <QSqlError>
#include <QTest>

// A station writes a row under a key its session drew while another station's insert took a key
// or a value first: only a clash on the table's own key is written again under a fresh key; any
// other unique index refusing the row is the operator's to see, whatever language the server
// writes its messages in and whatever the refused value reads.
class TestChaveRepetida : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fEstacao;
  QSqlDatabase fOutra;

  // The rows the other station sees with the code, and under which key.
  QList<qint64> ChavesDoCodigo(const QString &codigo)
  {
    fOutra.rollback();
    QSqlQuery q(fOutra);
    q.prepare(QStringLiteral("SELECT idRotulo FROM rotulos WHERE codigo = ? ORDER BY idRotulo"));
    q.addBindValue(codigo);
    QList<qint64> r;
    if (q.exec())
      while (q.next())
        r << q.value(0).toLongLong();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    ConstruirSchema(fDb.Nome(), false);
    fEstacao = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    QSqlQuery q(fEstacao);
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE rotulos (idRotulo BIGINT AUTO_INCREMENT PRIMARY KEY, "
                                   "codigo VARCHAR(20) NOT NULL, UNIQUE KEY codigo (codigo)) ENGINE=InnoDB")),
             qPrintable(q.lastError().text()));
  }
  void cleanupTestCase()
  {
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fEstacao.isValid())
      FecharConexao(fEstacao);
  }
  void init()
  {
    QSqlQuery(fEstacao).exec(QStringLiteral("SET SESSION lc_messages = 'en_US'"));
    QSqlQuery(fEstacao).exec(QStringLiteral("DELETE FROM rotulos"));
    fEstacao.commit();
  }

  void soAChaveDaTabelaETentadaDeNovo_data()
  {
    QTest::addColumn<QString>("idioma");
    QTest::addColumn<bool>("mesmaChave");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("gravada");
    QTest::newRow("key taken, messages in English") << "en_US" << true << "B" << true;
    QTest::newRow("key taken, messages in Portuguese") << "pt_BR" << true << "B" << true;
    QTest::newRow("code taken") << "en_US" << false << "A" << false;
    QTest::newRow("code taken, messages in Portuguese") << "pt_BR" << false << "A" << false;
    QTest::newRow("code taken that reads PRIMARY") << "en_US" << false << "PRIMARY" << false;
  }
  void soAChaveDaTabelaETentadaDeNovo()
  {
    QFETCH(QString, idioma);
    QFETCH(bool, mesmaChave);
    QFETCH(QString, codigo);
    QFETCH(bool, gravada);
    QSqlQuery(fEstacao).exec(QStringLiteral("SET SESSION lc_messages = '") + idioma + u'\'');
    TChavesDaSessao sessao(fEstacao);
    const qint64 chave = ProximaChave(fEstacao, QStringLiteral("rotulos"));
    fEstacao.commit();
    // The other station writes first: a row under that very key, or another key under the code
    // the station is about to write.
    QSqlQuery outra(fOutra);
    outra.prepare(QStringLiteral("INSERT INTO rotulos (idRotulo, codigo) VALUES (?, ?)"));
    outra.addBindValue(mesmaChave ? chave : chave + 1000);
    outra.addBindValue(mesmaChave ? QStringLiteral("A") : codigo);
    QVERIFY2(outra.exec(), qPrintable(outra.lastError().text()));
    QVERIFY(fOutra.commit());

    QList<qint64> tentadas;
    QString erro;
    qint64 obtida = 0;
    try {
      obtida = InserirComChave(fEstacao, QStringLiteral("rotulos"), chave, [&](qint64 k) {
        tentadas << k;
        ExecutarPreparado(fEstacao, QStringLiteral("INSERT INTO rotulos (idRotulo, codigo) VALUES (?, ?)"), {k, codigo});
      });
      fEstacao.commit();
    } catch (const EDatabaseError &e) {
      erro = e.Message();
      fEstacao.rollback();
    }
    if (gravada) {
      QCOMPARE(erro, QString());
      QCOMPARE(tentadas.size(), 2);
      QCOMPARE(tentadas.first(), chave);
      QCOMPARE(obtida, tentadas.last());
      QVERIFY(obtida != chave);
      QCOMPARE(ChavesDoCodigo(codigo), QList<qint64>{obtida});
    } else {
      QCOMPARE(tentadas, QList<qint64>{chave});
      QVERIFY2(erro.contains(QStringLiteral("'codigo'")), qPrintable(erro));
      QCOMPARE(ChavesDoCodigo(codigo), QList<qint64>{chave + 1000});
    }
  }
};

VZ_TEST(TestChaveRepetida)
#include "tst_ChaveRepetida.moc"
