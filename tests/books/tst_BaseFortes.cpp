#include "books/accounting/Correcao.h"
#include "books/accounting/UBaseFortes.h"
#include "support/VzTest.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;
using fortes::TBaseEFD;

// The field writers of the accounting export and the correction links of its error lines.
class TestBaseFortes : public QObject
{
  Q_OBJECT

private slots:
  void texto_data()
  {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("campo");
    QTest::newRow("pipe e brancos") << u" a|b "_s << u"|a b"_s;
    QTest::newRow("endereco") << u"Av. Brasil, 1.000 - Sala (2)"_s << u"|Av Brasil 1000  Sala 2"_s;
    QTest::newRow("cnpj") << u"11.222.333/0001-81"_s << u"|11222333000181"_s;
    QTest::newRow("controles") << u"\t\r\nCafé\x01 \n"_s << u"|Café"_s;
    QTest::newRow("vazio") << QString() << u"|"_s;
    QTest::newRow("especiais") << u"¹²³£¢¬§ªº{}[]\\x"_s << u"|x"_s;
  }
  void texto()
  {
    QFETCH(QString, valor);
    QFETCH(QString, campo);
    QCOMPARE(TBaseEFD::GetStrFortes(valor, true), campo);
    QCOMPARE(TBaseEFD::GetStrFortes(valor, false), u"|"_s);
  }

  // The amount over 10,000 as an 80-bit value: 1.005 lies just below its half, 10.125 is one.
  void decimal_data()
  {
    QTest::addColumn<qint64>("bruto");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("campo");
    QTest::newRow("1234.5") << qint64(12345000) << 2 << u"|1234.50"_s;
    QTest::newRow("12.3456") << qint64(123456) << 2 << u"|12.35"_s;
    QTest::newRow("1.005") << qint64(10050) << 2 << u"|1.00"_s;
    QTest::newRow("10.125") << qint64(101250) << 2 << u"|10.13"_s;
    QTest::newRow("-10.125") << qint64(-101250) << 2 << u"|-10.13"_s;
    QTest::newRow("zero") << qint64(0) << 2 << u"|0.00"_s;
    QTest::newRow("-0.001") << qint64(-10) << 2 << u"|0.00"_s;
    QTest::newRow("sem casas") << qint64(25000) << 0 << u"|3"_s;
    QTest::newRow("9.9951") << qint64(99951) << 2 << u"|10.00"_s;
    QTest::newRow("-1234.5678 com 3 casas") << qint64(-12345678) << 3 << u"|-1234.568"_s;
    QTest::newRow("-0.0025 com 3 casas") << qint64(-25) << 3 << u"|-0.002"_s;
    QTest::newRow("-0.5 sem casas") << qint64(-5000) << 0 << u"|-1"_s;
    QTest::newRow("1.005 com 5 casas") << qint64(10050) << 5 << u"|1.00500"_s;
    QTest::newRow("99999999999.9999") << qint64(999999999999999) << 2 << u"|100000000000.00"_s;
    QTest::newRow("100000000000.0005 com 3 casas") << qint64(1000000000000005) << 3 << u"|100000000000.001"_s;
  }
  void decimal()
  {
    QFETCH(qint64, bruto);
    QFETCH(int, casas);
    QFETCH(QString, campo);
    QCOMPARE(TBaseEFD::GetStrFortes(Currency::FromRaw(bruto), casas, true), campo);
    QCOMPARE(TBaseEFD::GetStrFortes(Currency::FromRaw(bruto), casas, false), u"|"_s);
  }
  void decimalComPontoEmQualquerLocal()
  {
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString campo = TBaseEFD::GetStrFortes(Currency::FromRaw(12345000), 2, true);
    QLocale::setDefault(antes);
    QCOMPARE(campo, u"|1234.50"_s);
  }

  void inteirosDatasFlags()
  {
    QCOMPARE(TBaseEFD::GetStrFortes(qint64(0), true), u"|0"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(-42, true), u"|-42"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(qint64(7), 4, true), u"|0007"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(qint64(12345), 4, true), u"|12345"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(qint64(7), 4, false), u"|"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(qint64(7), false), u"|"_s);
    const QDate d(2024, 3, 5);
    QCOMPARE(TBaseEFD::GetStrFortes(u"yyyymmdd"_s, d, true), u"|20240305"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(u"ddmmyyyy"_s, d, true), u"|05032024"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(u"yyyy_mm"_s, d, true), u"|2024_03"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(u"hh:nn:ss"_s, QDateTime(d, QTime(7, 8, 9)), true), u"|07:08:09"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(u"hh:mm"_s, QDateTime(d, QTime(7, 8, 9)), true), u"|07:08"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(u"yyyymmdd"_s, QDate(), true), u"|18991230"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(u"yyyymmdd"_s, d, false), u"|"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(true, true), u"|S"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(false, true), u"|N"_s);
    QCOMPARE(TBaseEFD::GetStrFortes(true, false), u"|"_s);
  }

  // 'PAR: http:pessoas/cep?12_' takes 45 characters with its padding; a longer link none.
  void linkDoErro()
  {
    using namespace fortes;
    const QString l = TCorrecao::GetMsg(u"PAR"_s, u"Informar o CEP"_s, TTelas::pessoas, TCampos::cep, u"12"_s, QString());
    QCOMPARE(l, u"PAR: http:pessoas/cep?12_"_s.leftJustified(45, u' ') + u"Informar o CEP"_s);
    const QString longo = TCorrecao::GetMsg(u"PNC"_s, u"Sem CST"_s, TTelas::movimentacaoItens, TCampos::cstCOFINS,
                                            u"1234567"_s, u"89"_s);
    QVERIFY(longo.size() - 7 >= 45);
    QCOMPARE(longo, u"PNC: http:movimentacaoItens/cstCOFINS?1234567_89Sem CST"_s);
    const QString exato = TCorrecao::GetMsg(u"PRO"_s, u"X"_s, TTelas::produtos, TCampos::idgrupoProduto,
                                            u"123456789"_s, u"1"_s);
    QCOMPARE(exato.size(), 46);
    QVERIFY(exato.endsWith(u"_1X"_s));

    const auto link = TCorrecao::LerLink(l);
    QVERIFY(link);
    QCOMPARE(link->Tela, u"pessoas"_s);
    QCOMPARE(link->Campo, u"cep"_s);
    QCOMPARE(link->Id, u"12"_s);
    QCOMPARE(link->Item, QString());
    QCOMPARE(TCorrecao::LerLink(longo)->Item, u"89Sem"_s);
    QVERIFY(!TCorrecao::LerLink(u"PAR: erro de conexão"_s));
    QVERIFY(!TCorrecao::LerLink(u"PAR: http:pessoas"_s));
  }

  // Every value to its name and back; servicos is the link name of sevicos.
  void nomesDasTelasECampos()
  {
    using namespace fortes;
    QStringList telas;
    TConvert<TTelas>::PopulateListEnum(telas);
    QCOMPARE(telas.size(), 8);
    for (int i = 0; i < telas.size(); ++i) {
      const TTelas t = TConvert<TTelas>::IntConvertEnum(i);
      QCOMPARE(TConvert<TTelas>::StrConvertEnum(TConvert<TTelas>::EnumConvertStr(t)), t);
    }
    QCOMPARE(TConvert<TTelas>::EnumConvertStr(TTelas::sevicos), u"servicos"_s);
    QCOMPARE(TConvert<TTelas>::StrConvertEnum(u"servicos"_s), TTelas::sevicos);
    QStringList campos;
    TConvert<TCampos>::PopulateListEnum(campos);
    QCOMPARE(campos.size(), 21);
    QCOMPARE(campos.first(), u"lucro"_s);
    QCOMPARE(campos.last(), u"cstICMS"_s);
    for (int i = 0; i < campos.size(); ++i)
      QCOMPARE(int(TConvert<TCampos>::StrConvertEnum(campos[i])), i);
    QCOMPARE(TConvert<TCampos>::GetList({u"a"_s, u"b"_s}), (QStringList{u"[0] a"_s, u"[1] b"_s}));
  }
  void conversaoInvalida()
  {
    using namespace fortes;
    try {
      TConvert<TTelas>::StrConvertEnum(u"sevicos"_s);
      QFAIL("sem erro");
    } catch (const EConvertError &e) {
      QCOMPARE(e.Message(), u"O Parâmetro \"sevicos\" passado não \r\n corresponde a um Tipo Enumerado"_s);
    }
    try {
      TConvert<TCampos>::IntConvertEnum(-1);
      QFAIL("sem erro");
    } catch (const EConvertError &e) {
      QCOMPARE(e.Message(), u"O Parâmetro \"-1\" passado não \r\n corresponde a um Tipo Enumerado"_s);
    }
    QVERIFY_THROWS_EXCEPTION(EConvertError, TConvert<TCampos>::IntConvertEnum(21));
    QVERIFY_THROWS_EXCEPTION(EConvertError, TConvert<TCampos>::EnumConvertStr(static_cast<TCampos>(99)));
  }
};
VZ_TEST(TestBaseFortes)

#include "tst_BaseFortes.moc"
