#include "core/Currency.h"
#include "core/Exceptions.h"
#include "support/VzTest.h"

#include <QTest>
#include <iterator>
#include <limits>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
const Currency kMaior = Currency::FromRaw(kMax);
const Currency kMenor = Currency::FromRaw(kMin);

struct Limite
{
  const char *nome;
  const char *texto; // the text parsed, for the rows that parse one
  Currency (*conta)();
  bool estouro;
  qint64 raw;
};

Currency Texto(const char *t) { return Currency::Parse(QString::fromLatin1(t)); }

const Limite kLimites[] = {
    {"text: largest amount", "922337203685477.5807", [] { return Texto("922337203685477.5807"); }, false, kMax},
    {"text: smallest amount", "-922337203685477.5808", [] { return Texto("-922337203685477.5808"); }, false, kMin},
    {"text: one ten-thousandth above", "922337203685477.5808", [] { return Texto("922337203685477.5808"); }, true, 0},
    {"text: decimals past the largest", "922337203685477.9999", [] { return Texto("922337203685477.9999"); }, true, 0},
    {"text: rounding past the largest", "922337203685477.58075", [] { return Texto("922337203685477.58075"); }, true, 0},
    {"text: whole units past", "1000000000000000", [] { return Texto("1000000000000000"); }, true, 0},
    {"text: pt-BR thousands past", "-1.000.000.000.000.000,00", [] { return Texto("-1.000.000.000.000.000,00"); }, true, 0},
    {"text: thirty digits", "123456789012345678901234567890", [] { return Texto("123456789012345678901234567890"); }, true, 0},
    {"whole units: largest", nullptr, [] { return Currency::FromInt(922337203685477); }, false, 9223372036854770000},
    {"whole units: past", nullptr, [] { return Currency::FromInt(1000000000000000); }, true, 0},
    {"whole units: past below", nullptr, [] { return Currency::FromInt(-922337203685478); }, true, 0},
    {"double: past", nullptr, [] { return Currency::FromDouble(1e15); }, true, 0},
    {"double: infinity", nullptr, [] { return Currency::FromDouble(std::numeric_limits<double>::infinity()); }, true, 0},
    {"double: below", nullptr, [] { return Currency::FromDouble(-1e15); }, true, 0},
    {"sum past", nullptr, [] { return kMaior + Currency::FromRaw(1); }, true, 0},
    {"sum up to the largest", nullptr, [] { return Currency::FromRaw(kMax - 1) + Currency::FromRaw(1); }, false, kMax},
    {"difference past", nullptr, [] { return kMenor - Currency::FromRaw(1); }, true, 0},
    {"adding in place past", nullptr, [] { Currency c = kMaior; c += Currency::FromRaw(1); return c; }, true, 0},
    {"subtracting in place past", nullptr, [] { Currency c = kMenor; c -= Currency::FromRaw(1); return c; }, true, 0},
    {"negation of the smallest", nullptr, [] { return -kMenor; }, true, 0},
    {"absolute of the smallest", nullptr, [] { return kMenor.Abs(); }, true, 0},
    {"negation of the largest", nullptr, [] { return -kMaior; }, false, -kMax},
    {"times a whole number", nullptr, [] { return Currency::FromInt(500000000000000) * 2; }, true, 0},
    {"whole number times", nullptr, [] { return 3 * Currency::FromInt(-400000000000000); }, true, 0},
    {"times an amount", nullptr, [] { return Currency::FromInt(1000000000) * Currency::FromInt(1000000); }, true, 0},
    {"divided by a small amount", nullptr, [] { return kMaior / Currency::FromRaw(5000); }, true, 0},
    {"smallest divided by minus one", nullptr, [] { return kMenor / -1; }, true, 0},
};

} // namespace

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
    // The forms a database sends.
    QTest::newRow("decimal column") << "-1234.5600" << "-1234.56" << "-1234.56";
    QTest::newRow("decimal product") << "337.44652722" << "337.4465" << "337.45";
    QTest::newRow("no whole part") << ".5" << "0.5" << "0.50";
    QTest::newRow("no decimals") << "5." << "5" << "5.00";
    QTest::newRow("negative tie to even") << "-0.00005" << "0" << "0.00";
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

  // At the edges of the range: what fits is exact, what leaves it raises EOverflow (and TryParse
  // answers false), never a value of the other sign.
  void limites_data()
  {
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("estouro");
    QTest::addColumn<qint64>("raw");
    for (int i = 0; i < int(std::size(kLimites)); ++i)
      QTest::newRow(kLimites[i].nome) << i << kLimites[i].estouro << kLimites[i].raw;
  }
  void limites()
  {
    QFETCH(int, caso);
    QFETCH(bool, estouro);
    QFETCH(qint64, raw);
    const Limite &l = kLimites[caso];
    if (estouro) {
      QVERIFY_THROWS_EXCEPTION(EOverflow, l.conta());
    } else {
      QCOMPARE(l.conta().Raw(), raw);
    }
    if (l.texto) {
      Currency c = Currency::FromRaw(7);
      QCOMPARE(Currency::TryParse(QString::fromLatin1(l.texto), c), !estouro);
      QCOMPARE(c.Raw(), estouro ? qint64(7) : raw);
    }
  }

  void badText()
  {
    Currency c;
    QVERIFY(!Currency::TryParse(QStringLiteral("abc"), c));
    QVERIFY(!Currency::TryParse(QString(), c));
    for (const char *t : {"-", ".", "-.", "--5", "5-", " -1.5x"})
      QVERIFY2(!Currency::TryParse(QString::fromLatin1(t), c), t);
    QVERIFY_THROWS_EXCEPTION(EConvertError, Currency::Parse(QStringLiteral("1.2.3,4,5")));
    // A thousands separator stands between groups of three digits; anything else is a slip.
    for (const char *t : {"1,2.3", "1.2,3", "1,23.5", "12.34,5", "1,2345.6", ",123.5", "1.2.3", "1,,234.5"}) {
      Currency lido = Currency::FromRaw(7);
      QVERIFY2(!Currency::TryParse(QString::fromLatin1(t), lido), t);
      QCOMPARE(lido.Raw(), qint64(7));
    }
    QVERIFY(Currency::TryParse(QStringLiteral("1,234,567.5"), c));
    QCOMPARE(c.ToString(), QStringLiteral("1234567.5"));
    QVERIFY(Currency::TryParse(QStringLiteral("12.345,6"), c));
    QCOMPARE(c.ToString(), QStringLiteral("12345.6"));
  }
};
VZ_TEST(TestCurrency)

#include "tst_Currency.moc"
