/*
 * Checks the money arithmetic: rounding and cutting, the search for a quantity that reproduces a
 * total, amounts read from SQL values, the sharing of an amount over a list, and the tie between
 * percentage and value in surcharges and discounts. Most tests come in pairs: Qt Test calls the
 * _data slot once to build the rows, then runs the slot of the same name for each row, which
 * fetches the columns by name. C and Valores parse the Currency figures from text, so no binary
 * fraction enters them. The three classes share only these helpers, and each test builds its own
 * objects.
 */
#include "core/CalcAcrescimoDesconto.h"
#include "core/Calculo.h"
#include "core/Exceptions.h"
#include "core/Rateamento.h"
#include "support/VzTest.h"

#include <QTest>
#include <limits>

namespace {

// Takes text rather than a double, because a literal such as 2.675 would already be off before the
// tested code sees it.
Currency C(const char *text) { return Currency::Parse(QString::fromLatin1(text)); }

// Turns a blank-separated list into amounts, keeping their order, so a whole list fits in one
// table column.
QList<Currency> Valores(const QString &lista)
{
  QList<Currency> out;
  // SkipEmptyParts drops the gaps left by doubled blanks, which would otherwise reach Parse as
  // empty texts.
  for (const QString &s : lista.split(u' ', Qt::SkipEmptyParts))
    out << Currency::Parse(s);
  return out;
}

} // namespace

class TestCalculo : public QObject
{
  Q_OBJECT
private slots:
  // A digit of -2 keeps two decimals, and the row with +2 expects the same. An exact half goes to
  // the even neighbour: 2.345 stays at 2.34 because 4 is even, 2.355 climbs to 2.36 because 5 is
  // odd.
  void arredondamento_data()
  {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digit");
    QTest::addColumn<double>("expected");
    QTest::newRow("5 after even stays") << 2.345 << -2 << 2.34;
    QTest::newRow("5 after odd goes up") << 2.355 << -2 << 2.36;
    QTest::newRow("5 then digits goes up") << 2.3451 << -2 << 2.35;
    QTest::newRow("5 then far digit goes up") << 2.34501 << -2 << 2.35;
    // An excess this small over the half counts as none, so the even rule keeps 2.34. Further
    // down, 2.34500001 still counts as a half while 2.3450002 is already above it.
    QTest::newRow("5 then digit below delta stays") << 2.3450000001 << -2 << 2.34;
    QTest::newRow("above half") << 2.346 << -2 << 2.35;
    QTest::newRow("below half") << 2.344 << -2 << 2.34;
    QTest::newRow("0.125") << 0.125 << -2 << 0.12;
    QTest::newRow("0.135") << 0.135 << -2 << 0.14;
    QTest::newRow("whole") << 1.0 << -2 << 1.0;
    QTest::newRow("negative even") << -0.125 << -2 << -0.12;
    QTest::newRow("negative odd") << -2.355 << -2 << -2.36;
    QTest::newRow("positive digit count") << 2.355 << 2 << 2.36;
    QTest::newRow("tens carry") << 9.995 << -2 << 10.0;
    QTest::newRow("tens part kept") << 12.345 << -2 << 12.34;
    QTest::newRow("binary noise cut") << 1.005 << -2 << 1.0;
    // The double nearest to 1.015 lies just below the half, so rounding the raw binary value would
    // give 1.01. Read as an exact half after the odd 1, it must become 1.02.
    QTest::newRow("binary noise cut odd") << 1.015 << -2 << 1.02;
    QTest::newRow("three decimals") << 1.2345 << -3 << 1.234;
    QTest::newRow("no decimals") << 2.5 << 0 << 2.0;
    QTest::newRow("no decimals odd") << 3.5 << 0 << 4.0;
    QTest::newRow("large odd half") << 32769.215 << -2 << 32769.22;
    QTest::newRow("large even half") << 1234567.885 << -2 << 1234567.88;
    // The kept 9 is odd, so the half goes up and carries into the next place: 1234567.895 becomes
    // 1234567.90.
    QTest::newRow("large half carries") << 1234567.895 << -2 << 1234567.9;
    QTest::newRow("large negative") << -32769.215 << -2 << -32769.22;
    // This value is 0.00000000000001 short of the half and is taken for 2.355, whose kept 5 is
    // odd, so it goes up.
    QTest::newRow("noise cut at 9 decimals") << 2.35499999999999 << -2 << 2.36;
    QTest::newRow("tiny digits after half") << 2.34500001 << -2 << 2.34;
    QTest::newRow("digits after half") << 2.3450002 << -2 << 2.35;
  }
  void arredondamento()
  {
    QFETCH(double, value);
    QFETCH(int, digit);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a relative difference of about one in 10^12. That is far finer than
    // a wrong cent, even at 1234567.88.
    QCOMPARE(TCalculo::Arredondamento(value, digit), expected);
  }

  void arredondamentoErro()
  {
    try {
      // A value this large has to end in an exception and not in some number. QFAIL is reached
      // only when nothing was thrown, and it leaves the slot.
      TCalculo::Arredondamento(1e300, -2);
      QFAIL("no error");
    } catch (const Exception &e) {
      // Only the routine's name and the carriage return after it are fixed here; the detail that
      // follows is left open.
      QVERIFY(e.Message().startsWith(QStringLiteral("TCalculo.Arredondamento: \r")));
    }
  }

  void truncamento_data()
  {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digit");
    QTest::addColumn<double>("expected");
    QTest::newRow("positive") << 2.349 << -2 << 2.34;
    // Cutting drops digits without looking at the sign, so the result moves toward zero; rounding
    // down would give -2.35.
    QTest::newRow("negative toward zero") << -2.349 << -2 << -2.34;
    QTest::newRow("whole unchanged") << 2.0 << -2 << 2.0;
    // 1.15 is stored slightly below its decimal value, so cutting the raw binary figure would lose
    // a cent and give 1.14.
    QTest::newRow("binary noise") << 1.15 << -2 << 1.15;
    QTest::newRow("three decimals") << 10.00348 << -3 << 10.003;
    QTest::newRow("no decimals") << 7.99 << 0 << 7.0;
    // 1e19 is above the 64-bit signed limit of about 9.22e18, yet it has no decimals to cut and
    // must come back as it was.
    QTest::newRow("whole beyond 64-bit unchanged") << 1e19 << -2 << 1e19;
  }
  void truncamento()
  {
    QFETCH(double, value);
    QFETCH(int, digit);
    QFETCH(double, expected);
    QCOMPARE(TCalculo::Truncamento(value, digit), expected);
  }

  // The one rounding of amounts, exact where a trip through double fell on the wrong side of a
  // half: 2.675 and 1.005 are just below it in binary, large amounts lose their last places.
  void arredondado_data()
  {
    QTest::addColumn<Currency>("valor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<int>("modo");
    QTest::addColumn<Currency>("esperado");
    // The modes travel through the table as int, and arredondado() casts them back.
    const int abnt = int(TModoArredondamento::Abnt);
    const int meio = int(TModoArredondamento::MeioAcima);
    const int corta = int(TModoArredondamento::Truncar);
    QTest::newRow("abnt half after even stays") << C("2.345") << 2 << abnt << C("2.34");
    QTest::newRow("abnt half after odd goes up") << C("2.355") << 2 << abnt << C("2.36");
    QTest::newRow("abnt above half") << C("2.3451") << 2 << abnt << C("2.35");
    QTest::newRow("abnt 1.005 even") << C("1.005") << 2 << abnt << C("1.00");
    QTest::newRow("abnt 1.015 odd") << C("1.015") << 2 << abnt << C("1.02");
    QTest::newRow("abnt 2.675 odd") << C("2.675") << 2 << abnt << C("2.68");
    QTest::newRow("abnt negative odd") << C("-2.355") << 2 << abnt << C("-2.36");
    QTest::newRow("abnt negative even") << C("-0.125") << 2 << abnt << C("-0.12");
    QTest::newRow("abnt carry") << C("9.995") << 2 << abnt << C("10");
    QTest::newRow("abnt no decimals") << C("2.5") << 0 << abnt << C("2");
    QTest::newRow("abnt no decimals above half") << C("2.5001") << 0 << abnt << C("3");
    // The sign of the count does not matter here: -3 keeps three decimals just as 3 would, and the
    // half after the even 4 stays.
    QTest::newRow("abnt negative count") << C("1.2345") << -3 << abnt << C("1.234");
    // Four decimals are all that a Currency holds, so there is nothing left to round.
    QTest::newRow("abnt four places unchanged") << C("1.2345") << 4 << abnt << C("1.2345");
    QTest::newRow("abnt large even half") << C("123456789012.3450") << 2 << abnt << C("123456789012.34");
    // This is the largest amount a 64-bit count of ten-thousandths can hold. Adding half a cent
    // before cutting would overflow, though the result itself fits: the tail 07 is below 50.
    QTest::newRow("abnt near the limit") << C("922337203685477.5807") << 2 << abnt << C("922337203685477.58");
    // The tail 51 is just above the half of 50, so the amount moves away from zero to .58, which
    // still lies inside the negative limit.
    QTest::newRow("abnt near the negative limit") << C("-922337203685477.5751") << 2 << abnt << C("-922337203685477.58");
    QTest::newRow("abnt large above half") << C("922337203685.4751") << 2 << abnt << C("922337203685.48");
    QTest::newRow("abnt huge even half") << C("92233720368547.125") << 2 << abnt << C("92233720368547.12");
    QTest::newRow("half up 2.675") << C("2.675") << 2 << meio << C("2.68");
    QTest::newRow("half up 1.005") << C("1.005") << 2 << meio << C("1.01");
    QTest::newRow("half up negative") << C("-1.005") << 2 << meio << C("-1.01");
    // The tail 49 is one ten-thousandth short of the half, so half up must leave the cent alone.
    QTest::newRow("half up below") << C("1.0049") << 2 << meio << C("1.00");
    QTest::newRow("cut") << C("2.349") << 2 << corta << C("2.34");
    QTest::newRow("cut 1.15") << C("1.15") << 2 << corta << C("1.15");
    QTest::newRow("cut negative toward zero") << C("-2.349") << 2 << corta << C("-2.34");
    QTest::newRow("cut large") << C("922337203685477.5807") << 2 << corta << C("922337203685477.58");
    QTest::newRow("cut no decimals") << C("7.99") << 0 << corta << C("7");
  }
  void arredondado()
  {
    QFETCH(Currency, valor);
    QFETCH(int, decimais);
    QFETCH(int, modo);
    QFETCH(Currency, esperado);
    // Comparing the texts checks every decimal and lets a failure show both amounts.
    QCOMPARE(valor.Arredondado(decimais, TModoArredondamento(modo)).ToString(), esperado.ToString());
  }

  // A ratio rounded once to its places: the exact half and the rule's tolerance of 0.00001 of the
  // last kept place, which the double path applied to the binary quotient.
  void razaoArredondada_data()
  {
    QTest::addColumn<qlonglong>("n");
    QTest::addColumn<qlonglong>("d");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<Currency>("esperado");
    // The quotient n / d counts ten-thousandths: 10000 / 3 is 3333.33, that is 0.333333, and two
    // decimals leave 0.33. Likewise 1250 / 1 is 0.1250, an exact half.
    QTest::newRow("a third") << 10000LL << 3LL << 2 << C("0.33");
    QTest::newRow("two thirds") << 20000LL << 3LL << 2 << C("0.67");
    QTest::newRow("exact half to even") << 1250LL << 1LL << 2 << C("0.12");
    QTest::newRow("exact half to odd") << 1350LL << 1LL << 2 << C("0.14");
    QTest::newRow("within the tolerance is a half") << 125000005LL << 100000LL << 2 << C("0.12");
    QTest::newRow("past the tolerance goes up") << 12500002LL << 10000LL << 2 << C("0.13");
    QTest::newRow("negative ratio") << -10000LL << 3LL << 2 << C("-0.33");
    // The sign may sit on either operand; the size is rounded as for the positive ratio, so
    // 0.666667 becomes 0.67 and then takes the minus.
    QTest::newRow("negative divisor") << 20000LL << -3LL << 2 << C("-0.67");
    // Asking for five places still gives four, the finest step of the type.
    QTest::newRow("beyond four places") << 10000LL << 3LL << 5 << C("0.3333");
  }
  void razaoArredondada()
  {
    QFETCH(qlonglong, n);
    QFETCH(qlonglong, d);
    QFETCH(int, decimais);
    QFETCH(Currency, esperado);
    QCOMPARE(Currency::FromRatio(n, d, decimais, TModoArredondamento::Abnt).ToString(), esperado.ToString());
  }

  void arredondadoErros()
  {
    QVERIFY_THROWS_EXCEPTION(EDivByZero, Currency::FromRatio(1, 0, 2, TModoArredondamento::Abnt));
    // Rounding up next to the limit leaves the range.
    QVERIFY_THROWS_EXCEPTION(EOverflow, Currency::FromRaw(std::numeric_limits<int64_t>::max()).Arredondado(0));
    // The lowest amount ends in .5808. At three decimals its tail 8 goes away from zero to .5810,
    // two ten-thousandths past the limit.
    QVERIFY_THROWS_EXCEPTION(EOverflow,
                             Currency::FromRaw(std::numeric_limits<int64_t>::min()).Arredondado(3, TModoArredondamento::MeioAcima));
  }

  void calcularQtde_data()
  {
    QTest::addColumn<Currency>("total");
    QTest::addColumn<Currency>("valor");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("digitQtde");
    QTest::addColumn<Currency>("expected");
    // 10.00 / 3.00 gives 3.333, and 3.333 x 3.00 = 9.999 rounds to 10.00, so no step is needed.
    QTest::newRow("first test succeeds") << C("10.00") << C("3.00") << int(tcArredondamento) << -3 << C("3.333");
    // 10.00 / 7.99 is 1.25156, which becomes 1.252; 1.252 x 7.99 = 10.00348 cuts to 10.00 at the
    // first test.
    QTest::newRow("truncated total") << C("10.00") << C("7.99") << int(tcTruncamento) << -3 << C("1.252");
    // 33.33 x 0.03 = 0.9999 truncates to 0.99: one step up matches.
    QTest::newRow("one step up") << C("1.00") << C("0.03") << int(tcTruncamento) << -2 << C("33.34");
    // 0.33 x 3.03 truncates to 0.99, 0.34 x 3.03 to 1.03: up, down, up, and the last try stays.
    QTest::newRow("oscillates, never matches") << C("1.00") << C("3.03") << int(tcTruncamento) << -2 << C("0.34");
    // 2.86 x 0.35 = 1.001 rounds to 1.00 at once.
    QTest::newRow("exact after rounding") << C("1.00") << C("0.35") << int(tcArredondamento) << -2 << C("2.86");
    // 1.4 x 7 = 9.8 below, 1.5 gives 10.5 above: each step follows the last test.
    QTest::newRow("direction follows the last test") << C("10.00") << C("7.00") << int(tcArredondamento) << -1 << C("1.5");
    // A step at the fifth decimal is smaller than a Currency can hold, so the first quotient
    // stays.
    QTest::newRow("beyond four decimals no step") << C("1.00") << C("3.00") << int(tcArredondamento) << -5 << C("0.3333");
  }
  void calcularQtde()
  {
    QFETCH(Currency, total);
    QFETCH(Currency, valor);
    QFETCH(int, tipo);
    QFETCH(int, digitQtde);
    QFETCH(Currency, expected);
    // The closing -2 keeps the tested product at two decimals, while digitQtde sets the decimals
    // of the quantity and so the size of a step.
    QCOMPARE(TCalculo::CalcularQtde(total, valor, TTipoCalculo(tipo), digitQtde, -2).ToString(),
             expected.ToString());
  }

  void calcularQtdeValorZero()
  {
    // The quantity starts as total / valor, so a zero price has no answer and must raise an error.
    QVERIFY_THROWS_EXCEPTION(EZeroDivide, TCalculo::CalcularQtde(C("10"), Currency(), tcArredondamento, -3, -2));
  }

  // Amounts as the driver hands them over: decimal columns as text, computed ones as doubles,
  // whose text turns exponential from a million on.
  void lerMoedaSql_data()
  {
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("texto") << QVariant(QStringLiteral("1234.56")) << "1234.56";
    QTest::newRow("double redondo") << QVariant(1000000.0) << "1000000";
    QTest::newRow("double grande") << QVariant(1000000.5) << "1000000.5";
    QTest::newRow("double negativo") << QVariant(-2500000.25) << "-2500000.25";
    // A null that still carries the type Double, as an empty numeric column does, reads as zero.
    QTest::newRow("nulo") << QVariant(QMetaType(QMetaType::Double)) << "0";
    // Past fifteen digits a double no longer holds every cent: its text is read, not its binary value.
    QTest::newRow("double a centavo") << QVariant(2.675) << "2.675";
    QTest::newRow("texto grande") << QVariant(QStringLiteral("922337203685477.5807")) << "922337203685477.5807";
    QTest::newRow("texto negativo") << QVariant(QByteArray("-0.0001")) << "-0.0001";
    QTest::newRow("inteiro") << QVariant(qlonglong(123456789012LL)) << "123456789012";
    // Raw units are ten-thousandths, so -5 stands for -0.0005.
    QTest::newRow("moeda") << QVariant::fromValue(Currency::FromRaw(-5)) << "-0.0005";
    QTest::newRow("vazio") << QVariant(QString()) << "0";
  }
  void lerMoedaSql()
  {
    QFETCH(QVariant, valor);
    QFETCH(QString, esperado);
    QCOMPARE(LerMoedaSql(valor).ToString(), esperado);
  }
};
VZ_TEST(TestCalculo)

class TestRateamento : public QObject
{
  Q_OBJECT
private slots:
  // The factor, valor over the sum of the values, is itself rounded to the given decimals. Each
  // value then gains its rounded share, and what is missing or left over goes to the largest
  // value.
  void ratear_data()
  {
    QTest::addColumn<QString>("valores");
    QTest::addColumn<Currency>("valor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("difference to the first") << "1.00 1.00 1.00" << C("1.00") << -2 << "1.34 1.33 1.33";
    // 5.00 / 300.00 rounds to 0.02, giving shares of 2.00 and 4.00. That is 1.00 too much, so the
    // larger value takes it back and ends at 203.
    QTest::newRow("difference to the largest") << "100.00 200.00" << C("5.00") << -2 << "102 203";
    // 0.01 / 100.00 rounds to a factor of 0.00, so the shares are zero and the whole cent goes to
    // 33.34.
    QTest::newRow("factor rounds to zero") << "33.33 33.33 33.34" << C("0.01") << -2 << "33.33 33.33 33.35";
    // 2.00 / 19 rounds to 0.11; the shares 0.55, 0.77 and 0.77 make 2.09. The first of the two
    // sevens gives back 0.09: 7.77 becomes 7.68.
    QTest::newRow("ties keep the earlier") << "5 7 7" << C("2.00") << -2 << "5.55 7.68 7.77";
    QTest::newRow("negative amount") << "10 30" << C("-4.00") << -2 << "9 27";
    // 0.125 becomes 0.12 by the even rule before sharing, so each value gets 0.06 and no
    // difference is left.
    QTest::newRow("target rounded first") << "1 1" << C("0.125") << -2 << "1.06 1.06";
    QTest::newRow("three decimals") << "1 1 1" << C("1.00") << -3 << "1.334 1.333 1.333";
    // 1.00 / -3 rounds to -0.33, so the shares are 0.33 and 0.66. The missing cent goes to the
    // first value: -0.67 becomes -0.66.
    QTest::newRow("no value above zero keeps the first") << "-1 -2" << C("1.00") << -2 << "-0.66 -1.34";
    // The running total passes the target before the last share: the loop stops and the
    // largest value seen so far takes back the excess.
    QTest::newRow("stops past the target") << "1 1 1 1 1 1" << C("9") << 0 << "2 3 3 3 3 1";
    // Amounts a double no longer holds to the cent: the shares stay whole cents and add up.
    QTest::newRow("large amounts") << "300000000000000.01 600000000000000.02" << C("300000000000000.01") << -2
                                   << "399000000000000.01 801000000000000.03";
    QTest::newRow("negative values and amount") << "-10 -30" << C("-4.00") << -2 << "-11 -33";
  }
  void ratear()
  {
    QFETCH(QString, valores);
    QFETCH(Currency, valor);
    QFETCH(int, decimais);
    QFETCH(QString, esperado);
    QList<Currency> v = Valores(valores);
    TRateamento r;
    r.SetQtdeDecimais(decimais);
    // The loop variable must be a reference: Ratear changes the amounts through the stored
    // addresses, so they have to point into v, and v must not grow or be copied over before the
    // call.
    for (Currency &c : v)
      r.AddValor(&c);
    r.Ratear(valor);
    QCOMPARE(v, Valores(esperado));
  }

  void somaZero()
  {
    // The values cancel out, so the factor would divide by a sum of zero. The comparison after the
    // error shows that no value was touched.
    QList<Currency> v = Valores(QStringLiteral("1 -1"));
    TRateamento r;
    for (Currency &c : v)
      r.AddValor(&c);
    QVERIFY_THROWS_EXCEPTION(EZeroDivide, r.Ratear(C("1.00")));
    QCOMPARE(v, Valores(QStringLiteral("1 -1")));
  }

  void descAcres()
  {
    QList<Currency> v = Valores(QStringLiteral("1.00 1.00 1.00"));
    QList<Currency> d = Valores(QStringLiteral("0 0 0.50"));
    TRateamento r;
    // Values and targets are matched by the order in which they are added. The shares are computed
    // from v but land on d, which keeps what it already held.
    for (qsizetype i = 0; i < v.size(); ++i) {
      r.AddValor(&v[i]);
      r.AddDescAcres(&d[i]);
    }
    r.RatearDescAcres(C("1.00"));
    QCOMPARE(v, Valores(QStringLiteral("1 1 1")));
    // The shares are 0.34, 0.33 and 0.33, the odd cent going to the first of the equal values; the
    // last one adds to the 0.50 already there.
    QCOMPARE(d, Valores(QStringLiteral("0.34 0.33 0.83")));

    // Fewer targets than values: refused before anything changes.
    r.Clear();
    r.AddValor(&v[0]);
    r.AddValor(&v[1]);
    r.AddDescAcres(&d[0]);
    QVERIFY_THROWS_EXCEPTION(EParamError, r.RatearDescAcres(C("1.00")));
    QCOMPARE(d, Valores(QStringLiteral("0.34 0.33 0.83")));
  }
};
VZ_TEST(TestRateamento)

class TestAcrescimoDesconto : public QObject
{
  Q_OBJECT
private slots:
  void acrescimoEDescontoSeExcluem()
  {
    TCalcAcrescimoDesconto c;
    c.SetPrincipal(C("100.00"));
    c.SetPercentualDesconto(C("10"));
    QCOMPARE(c.ValorDesconto(), C("10.00"));
    QCOMPARE(c.Montante(), C("90.00"));
    // Setting a surcharge wipes the discount, value and percentage alike, so the total is 100.00 +
    // 5.00 and not 95.00.
    c.SetValorAcrescimo(C("5.00"));
    QCOMPARE(c.PercentualAcrescimo(), C("5.00"));
    QCOMPARE(c.ValorDesconto(), Currency());
    QCOMPARE(c.PercentualDesconto(), Currency());
    QCOMPARE(c.Montante(), C("105.00"));
    c.SetPercentualDesconto(C("2.5"));
    QCOMPARE(c.ValorAcrescimo(), Currency());
    QCOMPARE(c.Montante(), C("97.50"));
  }

  void conversoes_data()
  {
    // dePercentual picks the direction: true sets the percentage and expects the value, false does
    // the reverse.
    QTest::addColumn<Currency>("principal");
    QTest::addColumn<Currency>("percentual");
    QTest::addColumn<Currency>("valor");
    QTest::addColumn<bool>("dePercentual");
    // Exact ties go to the even neighbour at the fourth decimal.
    QTest::newRow("valor tie to even") << C("0.01") << C("12.5") << C("0.0012") << true;
    // 12.5% of 0.03 is 0.00375, halfway between 0.0037 and 0.0038, and the even 8 wins.
    QTest::newRow("valor tie up to even") << C("0.03") << C("12.5") << C("0.0038") << true;
    QTest::newRow("percentual repeating") << C("3.00") << C("33.3333") << C("1.00") << false;
    QTest::newRow("percentual of a third") << C("30.00") << C("6.6667") << C("2.00") << false;
  }
  void conversoes()
  {
    QFETCH(Currency, principal);
    QFETCH(Currency, percentual);
    QFETCH(Currency, valor);
    QFETCH(bool, dePercentual);
    TPercentualValor p;
    p.SetPrincipal(principal);
    if (dePercentual) {
      p.SetPercentual(percentual);
      QCOMPARE(p.Valor(), valor);
    } else {
      p.SetValor(valor);
      QCOMPARE(p.Percentual(), percentual);
    }
    // The flag chooses between adding the value to the principal and taking it off.
    QCOMPARE(p.GetMontante(true), principal + valor);
    QCOMPARE(p.GetMontante(false), principal - valor);
  }

  void erros()
  {
    const QString principal = QStringLiteral("O valor principal deve ser maior que ZERO.");
    TCalcAcrescimoDesconto c;
    for (const char *v : {"0", "-1"}) {
      try {
        c.SetPrincipal(C(v));
        QFAIL("no error");
      } catch (const EParamError &e) {
        QCOMPARE(e.Message(), principal);
      }
    }
    // Without a principal neither part can be set.
    QVERIFY_THROWS_EXCEPTION(EParamError, c.SetPercentualAcrescimo(C("10")));
    QVERIFY_THROWS_EXCEPTION(EParamError, c.SetValorDesconto(C("1")));

    c.SetPrincipal(C("50"));
    c.SetValorDesconto(C("5"));
    try {
      c.SetValorAcrescimo(C("-1"));
      QFAIL("no error");
    } catch (const EParamError &e) {
      QCOMPARE(e.Message(), QStringLiteral("O valor deve ser maior ou igual a que ZERO."));
    }
    // The refused surcharge leaves the discount in place.
    QCOMPARE(c.ValorDesconto(), C("5"));
    // The refusal has to come before the other part is cleared, or the failed call would have
    // wiped the discount and left 50 instead of 45.
    QCOMPARE(c.ValorAcrescimo(), Currency());
    QCOMPARE(c.Montante(), C("45"));

    // A later principal recomputes neither part.
    TPercentualValor p;
    p.SetPrincipal(C("200"));
    p.SetPercentual(C("10"));
    p.SetPrincipal(C("100"));
    // The value stays at 10% of the old 200; under the new principal it would be 10.
    QCOMPARE(p.Valor(), C("20"));
    QVERIFY_THROWS_EXCEPTION(EParamError, p.SetPrincipal(Currency()));
    QCOMPARE(p.Principal(), C("100"));
    // A percentage beyond the range of the type is refused, not wrapped around.
    p.SetPrincipal(C("0.0001"));
    // 100000000000 over 0.0001 is 10^17 percent, while the type ends near 9.22 x 10^14.
    QVERIFY_THROWS_EXCEPTION(EOverflow, p.SetValor(C("100000000000")));
  }
};
VZ_TEST(TestAcrescimoDesconto)

#include "tst_Calculo.moc"
