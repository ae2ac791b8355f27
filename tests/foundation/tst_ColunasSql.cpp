#include "core/Exceptions.h"
#include "platform/db/ColunasSql.h"
#include "platform/db/ComandosPreparados.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Columns of a read found by name: a present column gives the row's value whatever the case of its
// name (an exact name first), a missing one either raises naming it or reads as null, for rows of
// a query and for rows held apart from it.
class TestColunasSql : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

  // The select over three rows the server makes itself.
  QSqlQuery Ler(const QString &colunas)
  {
    return ExecutarPreparado(fDb.Conexao(), u"SELECT "_s + colunas +
                                                u" FROM (SELECT 1 AS idRotulo, 10 AS grupo UNION ALL SELECT 2, 20 "
                                                "UNION ALL SELECT 3, 30) AS rotulos ORDER BY idRotulo"_s);
  }

  static QString Erro(const std::function<void()> &leitura)
  {
    try {
      leitura();
    } catch (const EDatabaseError &e) {
      return ExceptionMessage(e);
    }
    return QString();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Criar();
  }

  void colunaDaConsulta_data()
  {
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<int>("posicao"); // -1: the select has no such column
    QTest::newRow("nome exato") << QByteArray("idRotulo") << 0;
    QTest::newRow("outra caixa") << QByteArray("GRUPO") << 1;
    QTest::newRow("exato antes da caixa") << QByteArray("rotulo") << 3;
    QTest::newRow("ausente") << QByteArray("ausente") << -1;
  }
  void colunaDaConsulta()
  {
    QFETCH(QByteArray, nome);
    QFETCH(int, posicao);
    QSqlQuery q = Ler(u"idRotulo, grupo, idRotulo * 100 AS Rotulo, grupo * 100 AS rotulo"_s);
    const TColunasSql c(q);
    const char *coluna = nome.constData();
    QCOMPARE(c.PosicaoSeHouver(coluna), posicao);
    int linhas = 0;
    while (q.next()) {
      ++linhas;
      if (posicao >= 0) {
        QCOMPARE(c.Valor(coluna), q.value(posicao));
        QCOMPARE(c.ValorSeHouver(coluna), q.value(posicao));
        QCOMPARE(c.Posicao(coluna), posicao);
      } else {
        QVERIFY(!c.ValorSeHouver(coluna).isValid());
        QCOMPARE(Erro([&] { c.Valor(coluna); }), QStringLiteral("Coluna ausente: ausente"));
        QCOMPARE(Erro([&] { c.Posicao(coluna); }), QStringLiteral("Coluna ausente: ausente"));
      }
    }
    QCOMPARE(linhas, 3);
  }

  // Rows of two selects with the same columns in another order, read in turn: each finds its own.
  void colunaDeLinhasDeDuasLeituras()
  {
    QSqlQuery a = Ler(u"idRotulo, grupo"_s);
    QSqlQuery b = Ler(u"grupo, NULL AS vazio, idRotulo"_s);
    QList<int> grupos;
    while (a.next() && b.next()) {
      const QSqlRecord ra = a.record(), rb = b.record();
      QCOMPARE(TColunasSql::DaLinha(ra, "grupo"), ra.value(1));
      QCOMPARE(TColunasSql::DaLinha(rb, "grupo"), rb.value(0));
      QCOMPARE(TColunasSql::DaLinha(rb, "IDROTULO"), rb.value(2));
      QCOMPARE(TColunasSql::DaLinha(ra, "IDROTULO"), ra.value(0));
      QVERIFY(TColunasSql::DaLinha(rb, "vazio").isNull());
      QVERIFY(!TColunasSql::DaLinhaSeHouver(ra, "vazio").isValid());
      QCOMPARE(Erro([&] { TColunasSql::DaLinha(ra, "vazio"); }), QStringLiteral("Coluna ausente: vazio"));
      grupos << TColunasSql::DaLinha(rb, "grupo").toInt();
    }
    QCOMPARE(grupos, (QList<int>{10, 20, 30}));
  }
};

VZ_TEST(TestColunasSql)
#include "tst_ColunasSql.moc"
