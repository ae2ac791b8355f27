#include "books/accounting/DtoCupom.h"
#include "core/Currency.h"
#include "support/VzTest.h"

#include <QTest>

// The taxes of a receipt line at two places by the exact rounding of amounts: an amount of some
// hundreds of billions taken through a double first reads a half that is not there (…474.0451 as
// …474.045) and rounds to the wrong cent.
class TestValoresCupom : public QObject
{
  Q_OBJECT
private slots:
  void impostosEmDuasCasasExatas_data()
  {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("just above a half") << "900719925474.0451" << "900719925474.05";
    QTest::newRow("just below a half") << "900719925474.0749" << "900719925474.07";
    QTest::newRow("an exact half, odd") << "900719925474.0350" << "900719925474.04";
    QTest::newRow("an exact half, even") << "900719925474.0250" << "900719925474.02";
    QTest::newRow("small") << "10.4451" << "10.45";
  }
  void impostosEmDuasCasasExatas()
  {
    QFETCH(QString, base);
    QFETCH(QString, esperado);
    TPceDto d(false);
    d.CstB = 0;
    d.Aliquota = d.AliquotaPisPer = d.AliquotaCofinsPer = Currency::FromInt(100);
    d.Basecalculo = d.BasecalculoPis = d.BasecalculoCofins = Currency::Parse(base);
    QCOMPARE(d.GetValorIcms().ToFixed(4), Currency::Parse(esperado).ToFixed(4));
    QCOMPARE(d.GetValorPis().ToFixed(4), Currency::Parse(esperado).ToFixed(4));
    QCOMPARE(d.GetValorCofins().ToFixed(4), Currency::Parse(esperado).ToFixed(4));
  }
};

VZ_TEST(TestValoresCupom)
#include "tst_ValoresCupom.moc"
