/*
 * Checks how numbers, dates and names of days and months become Brazilian text. The number masks
 * run from a table of value, mask and expected text; the remaining cases are compared directly.
 * The formatter tests run under a US English default locale, so a result that followed the
 * station's settings would come out with point and comma swapped.
 */
#include "platform/report/Formatador.h"
#include "reports/NomesDatas.h"
#include "support/VzTest.h"

#include <QTest>

// Masks give Brazilian texts also on a station set to English.
class TestFormatador : public QObject
{
  Q_OBJECT
private slots:
  // The default locale belongs to the process, which is why cleanupTestCase sets the system's one
  // again.
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

  void numeros_data()
  {
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::newRow("moeda") << 1234.5 << "R$ #,##0.00" << "R$ 1.234,50";
    QTest::newRow("moeda milhões") << 1234567.891 << "R$ #,##0.00" << "R$ 1.234.567,89";
    QTest::newRow("moeda negativa") << -12.0 << "R$ #,##0.00" << "-R$ 12,00";
    // The value rounds to zero at two decimals, and the minus must vanish with it.
    QTest::newRow("moeda quase zero") << -0.001 << "R$ #,##0.00" << "R$ 0,00";
    QTest::newRow("moeda três casas") << 1234.5 << "R$#,####0.000" << "R$1.234,500";
    // The comma after the point still asks for thousands separators. The decimals are two fixed
    // and three optional, so 1234.5 keeps two and 1.234567 rounds to five.
    QTest::newRow("quantidade mínima") << 1234.5 << "0.00#,##" << "1.234,50";
    QTest::newRow("quantidade cinco casas") << 1.234567 << "0.00#,##" << "1,23457";
    QTest::newRow("peso") << 2.5 << "0.000#,###" << "2,500";
    QTest::newRow("peso sete casas") << 1234.1234567 << "0.000#,###" << "1.234,1234567";
    QTest::newRow("%m") << 1234.5 << "%2.2m" << "R$ 1.234,50";
    QTest::newRow("%m negativo") << -3.0 << "%2.2m" << "-R$ 3,00";
    QTest::newRow("zero com zeros") << 0.0 << "###,###,##0.00" << "0,00";
    QTest::newRow("grande") << 987654321.5 << "###,###,##0.00" << "987.654.321,50";
    // With no 0 in the mask nothing is forced: zero gives an empty text, 0.5 has no leading zero
    // and 1000 has no decimal comma.
    QTest::newRow("só cerquilhas zero") << 0.0 << "#,###.##" << "";
    QTest::newRow("só cerquilhas meio") << 0.5 << "#,###.##" << ",5";
    QTest::newRow("só cerquilhas mil") << 1000.0 << "#,###.##" << "1.000";
    QTest::newRow("só cerquilhas arredonda") << 1234.567 << "#,###.##" << "1.234,57";
  }

  void numeros()
  {
    QFETCH(double, valor);
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QCOMPARE(FormatarNumero(valor, mascara), texto);
  }

  void datas()
  {
    // Month 3 and minute 5 differ, so a mix-up would show. "mm" means the month in a date but the
    // minutes right after "hh".
    const QDateTime momento(QDate(2026, 3, 9), QTime(7, 5, 4));
    QCOMPARE(FormatarValor(momento.date(), QStringLiteral("dd/mm/yyyy")), QStringLiteral("09/03/2026"));
    QCOMPARE(FormatarValor(momento, QStringLiteral("dd/mm/yyyy hh:nn:ss")), QStringLiteral("09/03/2026 07:05:04"));
    QCOMPARE(FormatarValor(momento, QStringLiteral("hh:mm")), QStringLiteral("07:05"));
    QCOMPARE(DataPorExtenso(QDate(2026, 12, 17)), QStringLiteral("17 de dezembro de 2026"));
    QCOMPARE(DataPorExtenso(QDate(2026, 3, 1)), QStringLiteral("1 de março de 2026"));
  }

  void semMascara()
  {
    // Without a mask the decimal comma stays but the thousands separator does not appear.
    QCOMPARE(FormatarValor(1234.5, {}), QStringLiteral("1234,5"));
    // A text ignores a number mask, and an empty variant gives an empty text.
    QCOMPARE(FormatarValor(QStringLiteral("texto"), QStringLiteral("#,##0.00")), QStringLiteral("texto"));
    QCOMPARE(FormatarValor(QVariant(), QStringLiteral("#,##0.00")), QString());
  }
};
VZ_TEST(TestFormatador)

class TestNomesDatas : public QObject
{
  Q_OBJECT
private slots:
  // Days count from 1 for Sunday to 7 for Saturday, and a number outside that range gives an empty
  // name.
  void diaSemana_data()
  {
    QTest::addColumn<int>("dia");
    QTest::addColumn<QString>("nome");
    QTest::newRow("domingo") << 1 << "Domingo";
    QTest::newRow("terça com cedilha") << 3 << "Terça";
    QTest::newRow("sábado sem acento") << 7 << "Sabado";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("oito") << 8 << "";
  }

  void diaSemana()
  {
    QFETCH(int, dia);
    QFETCH(QString, nome);
    QCOMPARE(NomeDiaSemana(dia), nome);
  }

  // The list starts at index 0 while the label counts from 1, so index 2 holds "[3] MARÇO".
  void meses()
  {
    const QStringList meses = ListaMeses();
    QCOMPARE(meses.size(), 12);
    QCOMPARE(meses.at(0), QStringLiteral("[1] JANEIRO"));
    QCOMPARE(meses.at(2), QStringLiteral("[3] MARÇO"));
    QCOMPARE(meses.at(11), QStringLiteral("[12] DEZEMBRO"));
  }
};
VZ_TEST(TestNomesDatas)

#include "tst_Formatador.moc"
