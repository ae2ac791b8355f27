// The quantity the operator types in the item-cancellation dialog, read as the operator meant it.
#include "qmc/screens/UfrmQuantidadeCancelamento.h"
#include "support/VzTest.h"

#include <QTest>

class TestQuantidadeDigitada : public QObject
{
  Q_OBJECT

private slots:
  // A lone dot before one or two digits is a decimal separator; before three it stays the
  // thousands separator the operator's settings have ("1.500" is fifteen hundred).
  void digitada_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("quantidade");
    QTest::newRow("dot and one digit") << "1.5" << "1.5";
    QTest::newRow("comma") << "1,5" << "1.5";
    QTest::newRow("dot and three digits") << "1.500" << "1500";
    QTest::newRow("whole") << "2" << "2";
    QTest::newRow("dot and two digits") << "0.25" << "0.25";
    QTest::newRow("not a number") << "abc" << "0";
  }
  void digitada()
  {
    QFETCH(QString, texto);
    QFETCH(QString, quantidade);
    TfrmQuantidadeCancelamento d;
    d.Dados.FProduto = QStringLiteral("[1] Queijo");
    d.Dados.FQuantidade = Currency::FromInt(2000);
    d.Dados.FString = QStringLiteral("KG");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.edtQtde, texto);
    QTest::mouseClick(d.BtnOk, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.Dados.FQtdeCancel, Currency::Parse(quantidade));
  }
};
VZ_TEST(TestQuantidadeDigitada)

#include "tst_QuantidadeDigitada.moc"
