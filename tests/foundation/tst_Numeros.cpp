#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "support/VzTest.h"

#include <QTest>

namespace {
Currency Moeda(const char *text) { return Currency::Parse(QString::fromLatin1(text)); }
} // namespace

class TestNumeros : public QObject
{
  Q_OBJECT
private slots:
  void porExtenso_data()
  {
    QTest::addColumn<bool>("moeda");
    QTest::addColumn<Currency>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("thousands, units and cents") << true << Moeda("1234.56")
        << "Um Mil e Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos";
    QTest::newRow("one cent") << true << Moeda("0.01") << "Um Centavo";
    QTest::newRow("zero cents") << true << Moeda("2.00") << "Dois Reais e Zero Centavos";
    QTest::newRow("nothing") << true << Moeda("0") << "Zero Centavos";
    QTest::newRow("hundred") << false << Moeda("100") << "Cem";
    QTest::newRow("hundred and ten") << false << Moeda("110") << "Cento e Dez";
    QTest::newRow("teens alone") << false << Moeda("515") << "Quinhentos e Quinze";
    QTest::newRow("tens and units") << false << Moeda("99") << "Noventa e Nove";
    QTest::newRow("one million") << false << Moeda("1000000") << "Um Milhão";
    QTest::newRow("two millions") << false << Moeda("2000000") << "Dois Milhões";
    QTest::newRow("millions and thousands") << false << Moeda("3100000") << "Tres Milhões e Cem Mil";
    // " e" before the units only when thousands exist.
    QTest::newRow("millions and units") << false << Moeda("1000001") << "Um Milhão Um";
    QTest::newRow("flag ignores cents without it") << false << Moeda("7.89") << "Sete";
    QTest::newRow("cents rounded by the rounding of amounts") << true << Moeda("0.125") << "Doze Centavos";
    QTest::newRow("largest") << true << Moeda("999999999.99")
        << "Novecentos e Noventa e Nove Milhões e Novecentos e Noventa e Nove Mil e Novecentos e "
           "Noventa e Nove Reais e Noventa e Nove Centavos";
    QTest::newRow("negative as its size") << true << Moeda("-1.01") << "Um Real e Um Centavo";
    QTest::newRow("one real") << true << Moeda("1") << "Um Real e Zero Centavos";
    QTest::newRow("one thousand and one reais") << true << Moeda("1001") << "Um Mil e Um Reais e Zero Centavos";
    QTest::newRow("one million reais") << true << Moeda("1000000") << "Um Milhão Reais e Zero Centavos";
  }
  void porExtenso()
  {
    QFETCH(bool, moeda);
    QFETCH(Currency, valor);
    QFETCH(QString, esperado);
    QCOMPARE(ValorPorExtenso(moeda, valor), esperado);
  }

  void porExtensoForaDoLimite()
  {
    QVERIFY_THROWS_EXCEPTION(EParamError, ValorPorExtenso(true, Moeda("1000000000")));
  }

  void formatos_data()
  {
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("fixed") << FormatarValor(Moeda("1234.5"), ffFixed, 2) << "1234,50";
    QTest::newRow("number") << FormatarValor(Moeda("1234567.891"), ffNumber, 2) << "1.234.567,89";
    QTest::newRow("number tie by the rounding of amounts") << FormatarValor(Moeda("-2.345"), ffNumber, 2) << "-2,34";
    QTest::newRow("number no decimals") << FormatarValor(Moeda("999.5"), ffNumber, 0) << "1.000";
    QTest::newRow("currency") << FormatarValor(Moeda("-1234.5"), ffCurrency, 2) << "-R$ 1.234,50";
    QTest::newRow("general") << FormatarValor(Moeda("12.50"), ffGeneral, 2) << "12,5";
    QTest::newRow("fixed beyond four decimals") << FormatarValor(Moeda("1234.5"), ffFixed, 6) << "1234,500000";
    QTest::newRow("number beyond four decimals") << FormatarValor(Moeda("-1234.5678"), ffNumber, 5) << "-1.234,56780";
    QTest::newRow("negative rounding to zero") << FormatarValor(Moeda("-0.001"), ffFixed, 2) << "0,00";
    QTest::newRow("texto") << ValorTexto(Moeda("12.5")) << "12,5";
    QTest::newRow("sql") << ValorSQL(Moeda("12.5")) << "12.5";
    QTest::newRow("sql negative") << ValorSQL(Moeda("-1234.5678")) << "-1234.5678";
    QTest::newRow("without punctuation") << ValorSemPontuacao(Moeda("1234.5"), 2) << "123450";
    QTest::newRow("without punctuation six decimals") << ValorSemPontuacao(Moeda("12.3456"), 6) << "12345600";
    QTest::newRow("without punctuation drops minus") << ValorSemPontuacao(Moeda("-5"), 2) << "500";
  }
  void formatos()
  {
    QFETCH(QString, resultado);
    QFETCH(QString, esperado);
    QCOMPARE(resultado, esperado);
  }

  // An amount at a half cent is rounded once, by the rounding of amounts: every text made of it
  // shows the amount that rounding gives, whatever the formatter.
  void umaRegraDeArredondamento_data()
  {
    QTest::addColumn<Currency>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("0,015") << Moeda("0.015") << "0,02";
    QTest::newRow("0,125") << Moeda("0.125") << "0,12";
    QTest::newRow("2,675") << Moeda("2.675") << "2,68";
    QTest::newRow("-2,345") << Moeda("-2.345") << "-2,34";
    QTest::newRow("0,005") << Moeda("0.005") << "0,00";
    QTest::newRow("1,0051") << Moeda("1.0051") << "1,01";
  }
  void umaRegraDeArredondamento()
  {
    QFETCH(Currency, valor);
    QFETCH(QString, esperado);
    const Currency arredondado = valor.Arredondado(2);
    QCOMPARE(FormatarValor(valor, ffFixed, 2), esperado);
    QCOMPARE(FormatarValor(arredondado, ffFixed, 2), esperado);
    QCOMPARE(QString(valor.ToFixed(2)).replace(u'.', u','), esperado);
    QCOMPARE(FormatarValor(valor, ffNumber, 2), esperado);
  }

  void leitura_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<Currency>("valor");
    QTest::newRow("thousands and comma") << "1.234,56" << Moeda("1234.56");
    QTest::newRow("comma") << "12,5" << Moeda("12.5");
    // A lone dot before one, two or four digits can only be a decimal one; before three it is read
    // as thousands, as the operator's settings have it.
    QTest::newRow("lone dot before one digit") << "12.5" << Moeda("12.5");
    QTest::newRow("lone dot before two digits") << "1.25" << Moeda("1.25");
    QTest::newRow("lone dot before three digits") << "1.500" << Moeda("1500");
    QTest::newRow("lone dot before four digits") << "1.2345" << Moeda("1.2345");
    QTest::newRow("dots of thousands") << "1.234.5" << Moeda("12345");
    QTest::newRow("dot and comma") << "1.5,25" << Moeda("15.25");
    QTest::newRow("largest amount") << "922337203685477,5807" << Currency::FromRaw(INT64_MAX);
    QTest::newRow("not a number") << "abc" << Currency();
    QTest::newRow("two commas") << "1,2,3" << Currency();
    QTest::newRow("negative") << " -0,75 " << Moeda("-0.75");
  }
  void leitura()
  {
    QFETCH(QString, texto);
    QFETCH(Currency, valor);
    QCOMPARE(TextoParaValor(texto), valor);
  }

  // A number too large for an amount is refused, never read as 0.
  void leituraForaDoLimite_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::newRow("decimals past the largest") << "922337203685477,9999";
    QTest::newRow("thousands past the largest") << "1.000.000.000.000.000";
    QTest::newRow("negative past the smallest") << "-922337203685477,5809";
  }
  void leituraForaDoLimite()
  {
    QFETCH(QString, texto);
    try {
      const Currency c = TextoParaValor(texto);
      QFAIL(qPrintable(QStringLiteral("leu ") + c.ToString()));
    } catch (const EOverflow &e) {
      QVERIFY2(e.Message().contains(texto.remove(u'.')), qPrintable(e.Message()));
    }
  }

  void inteiros()
  {
    QCOMPARE(TextoParaInteiro(" 42 "), 42);
    QCOMPARE(TextoParaInteiroDef("x1"), 0);
    QCOMPARE(TextoParaInteiroDef("-7"), -7);
    try {
      TextoParaInteiro("12a");
      QFAIL("no error");
    } catch (const EConvertError &e) {
      QCOMPARE(e.Message(), QStringLiteral("'12a' não é um valor inteiro válido."));
    }
  }

  void modulo11_data()
  {
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<int>("pesoMaximo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("single one") << "0000001" << 9 << "9";
    // 5 x 2 + 7 x 3 = 31: 11 - 9 = 2.
    QTest::newRow("growing weights") << "75" << 9 << "2";
    // 5 x 2 + 7 x 2 = 24: 11 - 2 = 9.
    QTest::newRow("weights restart") << "75" << 2 << "9";
    // 1 x 2 + 3 x 3 = 11: digit 11.
    QTest::newRow("multiple of eleven") << "0000031" << 9 << "X";
    // 6 x 2 = 12: digit 10.
    QTest::newRow("digit ten") << "0000006" << 9 << "X";
  }
  void modulo11()
  {
    QFETCH(QString, digitos);
    QFETCH(int, pesoMaximo);
    QFETCH(QString, esperado);
    QCOMPARE(Modulo11(digitos, pesoMaximo, "X"), esperado);
  }

  void ean13_data()
  {
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<int>("digito");
    QTest::newRow("book") << "978020137962" << 4;
    QTest::newRow("brazil") << "789100031550" << 7;
    QTest::newRow("zero check digit") << "000000000000" << 0;
  }
  void ean13()
  {
    QFETCH(QString, digitos);
    QFETCH(int, digito);
    QCOMPARE(DigitoEAN13(digitos), digito);
  }

  void tipoCobranca_data()
  {
    QTest::addColumn<QString>("banco");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("tipo");
    QTest::newRow("001") << "001" << 0 << int(cobBancoDoBrasil);
    QTest::newRow("004") << "4" << 0 << int(cobBancoDoNordeste);
    QTest::newRow("033") << "033" << 0 << int(cobSantander);
    QTest::newRow("104 sicob") << "104" << 0 << int(cobCaixaSicob);
    QTest::newRow("104 sigcb") << "104" << 1 << int(cobCaixaEconomica);
    QTest::newRow("104 other") << "104" << 2 << int(cobNenhum);
    QTest::newRow("237") << "237" << 0 << int(cobBradesco);
    QTest::newRow("341") << "341" << 0 << int(cobItau);
    QTest::newRow("399") << "399" << 0 << int(cobHSBC);
    QTest::newRow("748") << "748" << 0 << int(cobSicred);
    QTest::newRow("other") << "756" << 0 << int(cobNenhum);
    QTest::newRow("not a number") << "abc" << 0 << int(cobNenhum);
  }
  void tipoCobranca()
  {
    QFETCH(QString, banco);
    QFETCH(int, layout);
    QFETCH(int, tipo);
    QCOMPARE(int(GetTipoCobranca(banco, layout)), tipo);
  }
};
VZ_TEST(TestNumeros)

#include "tst_Numeros.moc"
