/*
 * Checks two calculators against amounts worked out by hand: one builds a sale price from cost and
 * percentages, or works back to the profit, and the other splits a capital into instalments.
 * Inputs go in through setters, one calculation method runs, and the getters are compared as text,
 * so a wrong last decimal fails the test. The price tests start from a fresh object made by the
 * same helper, while the interest tests take their rows from data tables.
 */
#include "finance/CalculaPrecoVenda.h"
#include "finance/CalcularParcelamento.h"
#include "core/Exceptions.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
Currency C(const char *texto) { return Currency::Parse(QString::fromLatin1(texto)); }
} // namespace

// The sale-price chain and the instalment plan with compound interest.
class TestCalculadoras : public QObject
{
  Q_OBJECT

  // Purchase 10.00, freight 10 %, profit 30 %, sale tax 17 %, commission 3 %.
  static TCalculaPrecoVenda Exemplo()
  {
    TCalculaPrecoVenda c;
    c.SetPrecoCompra(C("10"));
    c.SetFretePer(C("10"));
    c.SetLucroPer(C("30"));
    c.SetImpVendaPer(C("17"));
    c.SetComissaoPer(C("3"));
    return c;
  }

private slots:
  // Components to three decimals; the price itself keeps four (not rounded to cents).
  void especial()
  {
    // Acquisition is 10 + 10 % = 11 and profit 30 % of that, 3.3. The factor is 100 / (100 - 17 -
    // 3) = 1.25, so the price is 14.3 x 1.25 = 17.875; tax and commission are then taken from that
    // price.
    TCalculaPrecoVenda c = Exemplo();
    c.CalculoEspecial();
    QCOMPARE(c.ValorAquisicao().ToString(), u"11"_s);
    QCOMPARE(c.LucroVal().ToString(), u"3.3"_s);
    QCOMPARE(c.Fator().ToString(), u"1.25"_s);
    QCOMPARE(c.PrecoVenda().ToString(), u"17.875"_s);
    QCOMPARE(c.ImpVendaVal().ToString(), u"3.039"_s);
    QCOMPARE(c.ComissaoVal().ToString(), u"0.536"_s);
  }

  // Shares of the sale price, to two decimals; the factor 100/53 held as 1.8868.
  void fiscal()
  {
    // Here profit is a share of the price and joins the tax in the divisor: 100 - 17 - 30 = 53.
    // Commission stays out of it. The price is 11 x 1.8868 = 20.7548; the unrounded factor would
    // give 20.7547.
    TCalculaPrecoVenda c = Exemplo();
    c.CalculoFiscal();
    QCOMPARE(c.Fator().ToString(), u"1.8868"_s);
    QCOMPARE(c.PrecoVenda().ToString(), u"20.7548"_s);
    QCOMPARE(c.ImpVendaVal().ToString(), u"3.53"_s);
    QCOMPARE(c.LucroVal().ToString(), u"6.23"_s);
    QCOMPARE(c.ComissaoVal().ToString(), u"0.62"_s);
  }

  // The profit a price leaves; with nothing acquired the percentage stays as it was.
  void inverso()
  {
    TCalculaPrecoVenda c = Exemplo();
    // From 17.875 come off 11, 3.039 and 0.536, which leaves 3.3, or 30 % of 11. The profit
    // percentage is zeroed first so that the 30 must come from the calculation.
    c.SetPrecoVenda(C("17.875"));
    c.SetLucroPer(C("0"));
    c.CalculoInverso();
    QCOMPARE(c.LucroVal().ToString(), u"3.3"_s);
    QCOMPARE(c.LucroPer().ToString(), u"30"_s);

    TCalculaPrecoVenda zero;
    zero.SetPrecoVenda(C("20"));
    zero.SetLucroPer(C("12.5"));
    zero.CalculoInverso();
    QCOMPARE(zero.LucroVal().ToString(), u"20"_s);
    QCOMPARE(zero.LucroPer().ToString(), u"12.5"_s);
  }

  // Shares adding up to 100 % give no price; above 100 the price is negative.
  void divisor()
  {
    TCalculaPrecoVenda c = Exemplo();
    // 17 + 83 makes the divisor exactly 0. With 93 it is -10, which is accepted and turns the
    // price negative.
    c.SetComissaoPer(C("83"));
    QVERIFY_THROWS_EXCEPTION(EDivByZero, c.CalculoEspecial());
    c.SetComissaoPer(C("93"));
    c.CalculoEspecial();
    QVERIFY(c.PrecoVenda() < Currency());
    TCalculaPrecoVenda f = Exemplo();
    f.SetLucroPer(C("83"));
    QVERIFY_THROWS_EXCEPTION(EDivByZero, f.CalculoFiscal());
  }

  void jurosCompostos_data()
  {
    QTest::addColumn<bool>("comEntrada");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<QString>("capitalParcelado");
    QTest::addColumn<QString>("juros");
    QTest::addColumn<QString>("parcela");
    QTest::addColumn<QString>("montante");
    // 800 x 1.0612 = 848.96. A third of it is rounded to 282.9867, and the total is built from the
    // rounded instalment: 200 + 3 x 282.9867 = 1048.9601.
    QTest::newRow("entry 200, 2 % over 3") << true << u"200"_s << 3 << u"848.96"_s << u"48.96"_s << u"282.9867"_s
                                           << u"1048.9601"_s;
    QTest::newRow("entry without the flag is ignored")
        << false << u"200"_s << 3 << u"1061.2"_s << u"61.2"_s << u"353.7333"_s << u"1061.1999"_s;
    QTest::newRow("entry above the capital is capped") << true << u"1500"_s << 3 << u"0"_s << u"0"_s << u"0"_s
                                                       << u"1000"_s;
    QTest::newRow("no instalments: total is entry and capital")
        << true << u"200"_s << 0 << u"800"_s << u"0"_s << u"7"_s << u"1000"_s;
  }
  void jurosCompostos()
  {
    QFETCH(bool, comEntrada);
    QFETCH(QString, entrada);
    QFETCH(int, quantidade);
    TCalcularParcelamento p;
    p.SetCapital(C("1000"));
    p.SetComEntrada(comEntrada);
    p.SetEntrada(Currency::Parse(entrada));
    p.SetPerJuros(C("2"));
    p.SetQuantidade(quantidade);
    p.SetParcela(C("7")); // kept when there are no instalments
    p.CalcularComJurosComposto();
    QTEST(p.CapitalParcelado().ToString(), "capitalParcelado");
    QTEST(p.ValJuros().ToString(), "juros");
    QTEST(p.Parcela().ToString(), "parcela");
    QTEST(p.Montante().ToString(), "montante");
    // The cap is written back to the entry itself, so the getter returns 1000 and not the 1500
    // that was set.
    if (comEntrada && entrada == u"1500")
      QCOMPARE(p.Entrada().ToString(), u"1000"_s);
  }

  // Raised to the power exactly and rounded once: a rounding per step would drift.
  void fator_data()
  {
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("fator");
    // 1.02^3 is 1.061208, held to four decimals as 1.0612.
    QTest::newRow("1.02^3") << u"2"_s << 3 << u"1.0612"_s;
    QTest::newRow("1.025^2 below the half") << u"2.5"_s << 2 << u"1.0506"_s;
    QTest::newRow("1.00005 is a tie: to even, down") << u"0.005"_s << 1 << u"1"_s;
    QTest::newRow("1.00015 is a tie: to even, up") << u"0.015"_s << 1 << u"1.0002"_s;
    QTest::newRow("1.0199^24") << u"1.99"_s << 24 << u"1.6047"_s;
    QTest::newRow("power 0") << u"2"_s << 0 << u"1"_s;
    QTest::newRow("no interest") << u"0"_s << 12 << u"1"_s;
  }
  void fator()
  {
    QFETCH(QString, percentual);
    QFETCH(int, n);
    QTEST(FatorJurosCompostos(Currency::Parse(percentual), n).ToString(), "fator");
  }
};

VZ_TEST(TestCalculadoras)
#include "tst_Calculadoras.moc"
