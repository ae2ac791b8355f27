#include "foundation/Currency.h"
#include "foundation/Exceptions.h"
#include "support/VzTest.h"

#include <QTest>

class TestCurrency : public QObject
{
  Q_OBJECT
private slots:
  void fromDouble_data()
  {
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("plain") << 2.345 << qint64(23450);
    QTest::newRow("tie to even down") << 0.00005 << qint64(0);
    QTest::newRow("tie to even up") << 0.00035 << qint64(4);
    QTest::newRow("tie to even stays") << 0.00025 << qint64(2);
    QTest::newRow("negative") << -1.23456 << qint64(-12346);
  }
  void fromDouble()
  {
    QFETCH(double, value);
    QFETCH(qint64, raw);
    QCOMPARE(Currency::FromDouble(value).Raw(), raw);
  }

  void arithmetic()
  {
    const Currency a = Currency::Parse(QStringLiteral("10"));
    const Currency b = Currency::Parse(QStringLiteral("3"));
    QCOMPARE((a / b).ToString(), QStringLiteral("3.3333"));
    QCOMPARE((a - b * 2).ToString(), QStringLiteral("4"));
    QCOMPARE((Currency::Parse(QStringLiteral("1.252")) * Currency::Parse(QStringLiteral("7.99"))).ToString(),
             QStringLiteral("10.0035"));
    QCOMPARE((Currency::FromRaw(5) / 2).Raw(), qint64(2)); // 0.00025 ties to even
    QCOMPARE((Currency::FromRaw(15) / 2).Raw(), qint64(8));
    QVERIFY(b < a);
    QVERIFY_THROWS_EXCEPTION(EDivByZero, a / Currency());
    QVERIFY_THROWS_EXCEPTION(EDivByZero, a / 0);
    QCOMPARE(Currency::FromRatio(7, 2).Raw(), qint64(4)); // one rounding, ties to even
    QCOMPARE(Currency::FromRatio(-5, 2).Raw(), qint64(-2));
    QCOMPARE(Currency::FromRatio(5, -3).Raw(), qint64(-2));
    QVERIFY_THROWS_EXCEPTION(EDivByZero, Currency::FromRatio(1, 0));
    QVERIFY_THROWS_EXCEPTION(EOverflow, Currency::FromRatio(static_cast<__int128>(INT64_MAX) * 2, 1));
  }

  void text_data()
  {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("fixed2");
    QTest::newRow("dot") << "1234.5" << "1234.5" << "1234.50";
    QTest::newRow("comma") << "-0,25" << "-0.25" << "-0.25";
    QTest::newRow("pt-BR thousands") << "1.234,56" << "1234.56" << "1234.56";
    QTest::newRow("en thousands") << "1,234.56" << "1234.56" << "1234.56";
    QTest::newRow("many decimals") << "0.123456" << "0.1235" << "0.12";
    QTest::newRow("tie in text") << "2.345" << "2.345" << "2.34";
  }
  void text()
  {
    QFETCH(QString, input);
    QFETCH(QString, plain);
    QFETCH(QString, fixed2);
    const Currency c = Currency::Parse(input);
    QCOMPARE(c.ToString(), plain);
    QCOMPARE(c.ToFixed(2), fixed2);
  }

  void badText()
  {
    Currency c;
    QVERIFY(!Currency::TryParse(QStringLiteral("abc"), c));
    QVERIFY(!Currency::TryParse(QString(), c));
    QVERIFY_THROWS_EXCEPTION(EConvertError, Currency::Parse(QStringLiteral("1.2.3,4,5")));
  }
};
VZ_TEST(TestCurrency)

#include "tst_Currency.moc"
