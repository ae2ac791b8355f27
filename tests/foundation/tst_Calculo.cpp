#include "foundation/Calculo.h"
#include "support/VzTest.h"

#include <QTest>

class TestCalculo : public QObject
{
  Q_OBJECT
private slots:
  void arredondamento_data()
  {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digit");
    QTest::addColumn<double>("expected");
    QTest::newRow("5 after even stays") << 2.345 << -2 << 2.34;
    QTest::newRow("5 after odd goes up") << 2.355 << -2 << 2.36;
    QTest::newRow("5 then digits goes up") << 2.3451 << -2 << 2.35;
    QTest::newRow("above half") << 2.346 << -2 << 2.35;
    QTest::newRow("below half") << 2.344 << -2 << 2.34;
    QTest::newRow("0.125") << 0.125 << -2 << 0.12;
    QTest::newRow("0.135") << 0.135 << -2 << 0.14;
    QTest::newRow("whole") << 1.0 << -2 << 1.0;
    QTest::newRow("negative even") << -0.125 << -2 << -0.12;
    QTest::newRow("negative odd") << -2.355 << -2 << -2.36;
    QTest::newRow("positive digit count") << 2.355 << 2 << 2.36;
    QTest::newRow("tens carry") << 9.995 << -2 << 10.0;
    QTest::newRow("no decimals") << 2.5 << 0 << 2.0;
    QTest::newRow("no decimals odd") << 3.5 << 0 << 4.0;
  }
  void arredondamento()
  {
    QFETCH(double, value);
    QFETCH(int, digit);
    QFETCH(double, expected);
    QCOMPARE(TCalculo::Arredondamento(value, digit), expected);
  }

  void truncamento_data()
  {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("positive") << 2.349 << 2.34;
    QTest::newRow("negative toward zero") << -2.349 << -2.34;
    QTest::newRow("whole unchanged") << 2.0 << 2.0;
    QTest::newRow("binary noise") << 1.15 << 1.15;
  }
  void truncamento()
  {
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(TCalculo::Truncamento(value, -2), expected);
  }
};
VZ_TEST(TestCalculo)

#include "tst_Calculo.moc"
