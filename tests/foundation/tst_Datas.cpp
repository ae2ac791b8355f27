/*
 * Checks the date helpers: parsing text by a mask, converting to and from a day count, formatting
 * for screen and SQL, month names and months between dates. Most tests come in pairs: Qt Test runs
 * the slot ending in _data to fill a table, then calls its partner once per row, which fetches the
 * columns by name. The clock is fixed around every call, so results that borrow the current year
 * do not change with the real date.
 */
#include "core/Clock.h"
#include "core/Datas.h"
#include "core/Exceptions.h"
#include "support/VzTest.h"

#include <QTest>

class TestDatas : public QObject
{
  Q_OBJECT
private slots:
  // Runs before each row, not just each slot. Masks without a usable year take 2026 from here, so
  // changing this date means changing the rows that expect 2026.
  void init() { vz::SetFixedNow(QDateTime(QDate(2026, 12, 17), QTime(9, 0))); }
  void cleanup() { vz::ClearFixedNow(); }

  void dataMascara_data()
  {
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("esperado");
    QTest::newRow("two-digit year") << "ddmmyy" << "010224" << QDate(2024, 2, 1);
    QTest::newRow("iso") << "yyyy-mm-dd" << "2024-02-29" << QDate(2024, 2, 29);
    QTest::newRow("upper-case mask") << "YYYYMMDD" << "20231231" << QDate(2023, 12, 31);
    // Parts absent from the mask default to 1: "2403" under "yymm" gives 1 March 2024.
    QTest::newRow("year and month only") << "yymm" << "2403" << QDate(2024, 3, 1);
    QTest::newRow("zero day and month") << "dd/mm/yyyy" << "00/00/2020" << QDate(2020, 1, 1);
    QTest::newRow("no year") << "dd/mm" << "15/08" << QDate(2026, 8, 15);
    // A year of 00 counts as missing and becomes the fixed clock's 2026, not 2000.
    QTest::newRow("zero year is this year") << "ddmmyy" << "150800" << QDate(2026, 8, 15);
    // A part that is not a number is treated like zero, so the day becomes 1 instead of raising an
    // error.
    QTest::newRow("day not a number") << "dd/mm/yyyy" << "xx/05/2021" << QDate(2021, 5, 1);
    // Blank text of the mask's length gives a null date, without an error and without falling back
    // to today.
    QTest::newRow("empty text") << "    " << "    " << QDate();
    // Three day digits pass when their value is zero: "000" becomes day 1. The "long day" row in
    // erros_data, with "001", must fail instead.
    QTest::newRow("long zero day") << "dddmmyyyy" << "000052021" << QDate(2021, 5, 1);
  }
  void dataMascara()
  {
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QFETCH(QDate, esperado);
    QCOMPARE(StrToDateMascara(mascara, texto), esperado);
  }

  void erros_data()
  {
    // Selects the parser under test: 0 for date, 1 for time, any other value for date and time
    // together.
    QTest::addColumn<int>("qual");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    // The text has 8 characters and the mask 10. Equal length is required even where the text
    // would be readable as a date.
    QTest::newRow("lengths") << 0 << "dd/mm/yyyy" << "1/2/2024" << "O formato não confere com a string.";
    QTest::newRow("impossible date") << 0 << "dd/mm/yyyy" << "31/02/2024" << "Não é uma data válida.";
    QTest::newRow("long day") << 0 << "dddmmyy" << "0010224" << "O dia deve conter ate 2 dígitos.";
    QTest::newRow("long month") << 0 << "ddmmmyy" << "0100224" << "O mês deve conter ate 2 dígitos.";
    QTest::newRow("three-digit year") << 0 << "ddmmyyy" << "0102024" << "O ano deve conter 2 ou 4 dígitos.";
    QTest::newRow("time lengths") << 1 << "hh:nn" << "1:30" << "O formato não confere com a string.";
    QTest::newRow("long hour") << 1 << "hhhnn" << "01230" << "A hora deve conter ate 2 dígitos.";
    QTest::newRow("long minutes") << 1 << "hhnnn" << "12030" << "Os minutos devem conter ate 2 dígitos.";
    QTest::newRow("long seconds") << 1 << "sss" << "030" << "Os segundos devem conter ate 2 dígitos.";
    QTest::newRow("impossible time") << 1 << "hh:nn" << "24:00" << "Não é uma hora válida.";
    QTest::newRow("date-time date part") << 2 << "yyyymmddhhnnss" << "20240230101010" << "Não é uma data válida.";
    // 29 February 2024 exists, so the date part passes and the minute value 60 causes the error.
    QTest::newRow("date-time time part") << 2 << "yyyymmddhhnnss" << "20240229106010" << "Não é uma hora válida.";
  }
  void erros()
  {
    QFETCH(int, qual);
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    try {
      if (qual == 0)
        StrToDateMascara(mascara, texto);
      else if (qual == 1)
        StrToTimeMascara(mascara, texto);
      else
        StrToDateTimeMascara(mascara, texto);
      // Reached only when the parser returns without throwing, which is a failure for every row
      // here.
      QFAIL("no error");
    } catch (const Exception &e) {
      // The whole message is compared, accents included, so rewording one in the parser means
      // updating its row.
      QCOMPARE(e.Message(), mensagem);
    }
  }

  void horaMascara_data()
  {
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QTime>("esperado");
    QTest::newRow("full") << "hh:nn:ss" << "23:59:58" << QTime(23, 59, 58);
    QTest::newRow("missing seconds") << "hhnn" << "0730" << QTime(7, 30);
    QTest::newRow("m after h is minutes") << "hh:mm:ss" << "10:45:00" << QTime(10, 45);
    // Blank text gives midnight, a valid time, whereas the date and date-time parsers return a
    // null value for it.
    QTest::newRow("empty") << "     " << "     " << QTime(0, 0);
  }
  void horaMascara()
  {
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QFETCH(QTime, esperado);
    QCOMPARE(StrToTimeMascara(mascara, texto), esperado);
  }

  void dataHoraMascara_data()
  {
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDateTime>("esperado");
    QTest::newRow("compact") << "yyyymmddhhnnss" << "20240131235900" << QDateTime(QDate(2024, 1, 31), QTime(23, 59));
    QTest::newRow("column form") << "yyyy-mm-dd hh:nn:ss" << "2023-07-04 08:09:10"
                                 << QDateTime(QDate(2023, 7, 4), QTime(8, 9, 10));
    // The month and the minutes share the letter m; the minutes follow the hours.
    QTest::newRow("T form") << "yyyy-mm-ddThh:mm:ss" << "2024-02-10T12:30:05"
                            << QDateTime(QDate(2024, 2, 10), QTime(12, 30, 5));
    QTest::newRow("empty") << "  " << "  " << QDateTime();
  }
  void dataHoraMascara()
  {
    QFETCH(QString, mascara);
    QFETCH(QString, texto);
    QFETCH(QDateTime, esperado);
    QCOMPARE(StrToDateTimeMascara(mascara, texto), esperado);
  }

  void diasDesde1899_data()
  {
    QTest::addColumn<QDateTime>("valor");
    QTest::addColumn<double>("dias");
    QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("noon of day zero") << QDateTime(QDate(1899, 12, 30), QTime(12, 0)) << 0.5;
    // 1 February 2024 is 45323 days after 30 December 1899, and 6:00 adds a quarter of a day.
    QTest::newRow("a date") << QDateTime(QDate(2024, 2, 1), QTime(6, 0)) << 45323.25;
    // Before day zero the time fraction still adds to the magnitude: 29 December at 6:00 is day -1
    // plus 0.25 written as -1.25, not the elapsed -0.75.
    QTest::newRow("before day zero") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
  }
  void diasDesde1899()
  {
    QFETCH(QDateTime, valor);
    QFETCH(double, dias);
    QCOMPARE(DataHoraParaDias(valor), dias);
    QCOMPARE(DiasParaDataHora(dias), valor);
  }

  void diasArredondamMilissegundos()
  {
    const QDateTime t(QDate(2024, 5, 6), QTime(13, 14, 15, 678));
    QCOMPARE(DiasParaDataHora(DataHoraParaDias(t)), t);
    // The value is about 0.009 ms short of day 11. Rounding to the millisecond must carry into the
    // date, giving 10 January 1900 at midnight and not 9 January at 23:59:59.999.
    QCOMPARE(DiasParaDataHora(10.9999999999), QDateTime(QDate(1900, 1, 10), QTime(0, 0)));
    // A null date-time gives the same number as day zero, so the day count cannot tell them apart.
    QCOMPARE(DataHoraParaDias(QDateTime()), 0.0);
  }

  void formatos()
  {
    const QDateTime zeroComHora(QDate(1899, 12, 30), QTime(10, 30));
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime d(QDate(2024, 3, 5), QTime(7, 8, 9));
    // The date-only form ignores the time: day zero is blank even at 10:30. The date-time form
    // below is blank only when the time is midnight too.
    QCOMPARE(FormatarDataOuVazio(zeroComHora, "dd/MM/yyyy"), QString());
    QCOMPARE(FormatarDataHoraOuVazio(zeroComHora, "dd/MM/yyyy HH:mm"), QStringLiteral("30/12/1899 10:30"));
    QCOMPARE(FormatarDataHoraOuVazio(zero, "dd/MM/yyyy HH:mm"), QString());
    QCOMPARE(FormatarDataOuVazio(QDateTime(), "dd/MM/yyyy"), QString());
    QCOMPARE(FormatarDataOuVazio(d, "dd 'de' MMMM 'de' yyyy"), QStringLiteral("05 de março de 2024"));
    QCOMPARE(FormatarDataSQL(d), QStringLiteral("'2024-03-05'"));
    QCOMPARE(FormatarDataSQL(d, "dd'/'MM"), QStringLiteral("'05/03'"));
    // The time is dropped before formatting, so 07:08 comes out as 00:00 even when the pattern
    // asks for hours.
    QCOMPARE(FormatarDataSQL(d, "yyyy-MM-dd HH:mm"), QStringLiteral("'2024-03-05 00:00'"));
    QCOMPARE(FormatarDataHoraSQL(d), QStringLiteral("'2024-03-05 07:08:09'"));
    QCOMPARE(FormatarDataHoraSQL(d, "'x'yyyy"), QStringLiteral("'x2024'"));
    // The pattern's doubled quote yields one apostrophe, which is doubled again inside the SQL
    // literal: '2024 becomes '''2024'.
    QCOMPARE(FormatarDataHoraSQL(d, "''yyyy"), QStringLiteral("'''2024'"));
    QCOMPARE(SomenteData(d), QDate(2024, 3, 5));
  }

  void nomeMes_data()
  {
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("as written") << 3 << 0 << "Março";
    QTest::newRow("upper") << 3 << 1 << "MARÇO";
    QTest::newRow("lower") << 12 << 2 << "dezembro";
    // Modes other than 1 (upper) and 2 (lower) leave the name as written.
    QTest::newRow("other mode") << 1 << 7 << "Janeiro";
    QTest::newRow("no month 0") << 0 << 0 << "";
    QTest::newRow("no month 13") << 13 << 1 << "";
  }
  void nomeMes()
  {
    QFETCH(int, mes);
    QFETCH(int, modo);
    QFETCH(QString, esperado);
    QCOMPARE(NomeMes(mes, modo), esperado);
  }

  void mesesEntre_data()
  {
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<int>("meses");
    // A month counts only once the end day passes the start day: 10 January to 10 February is 0,
    // and 11 February makes it 1.
    QTest::newRow("same day next month") << QDate(2024, 1, 10) << QDate(2024, 2, 10) << 0;
    QTest::newRow("day after") << QDate(2024, 1, 10) << QDate(2024, 2, 11) << 1;
    QTest::newRow("across years") << QDate(2023, 11, 5) << QDate(2024, 3, 6) << 4;
    // An end before the start gives 0, not a negative count.
    QTest::newRow("end before start") << QDate(2024, 3, 1) << QDate(2024, 2, 1) << 0;
    QTest::newRow("same date") << QDate(2024, 3, 1) << QDate(2024, 3, 1) << 0;
  }
  void mesesEntre()
  {
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(int, meses);
    QCOMPARE(MesesEntre(inicio, fim), meses);
  }
};
VZ_TEST(TestDatas)

#include "tst_Datas.moc"
