#include "core/Validadores.h"
#include "support/VzTest.h"

#include <QTest>

class TestValidadores : public QObject
{
  Q_OBJECT
private slots:
  void documentos_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    auto linha = [](const char *nome, const char *tipo, const QString &texto, bool valido) {
      QTest::newRow(nome) << QString::fromLatin1(tipo) << texto << valido;
    };
    linha("CPF", "CPF", QStringLiteral("52998224725"), true);
    linha("CPF formatted", "CPF", QStringLiteral("529.982.247-25"), true);
    linha("CPF wrong second digit", "CPF", QStringLiteral("52998224724"), false);
    linha("CPF wrong first digit", "CPF", QStringLiteral("52998224735"), false);
    linha("CPF one repeated digit", "CPF", QStringLiteral("11111111111"), false);
    linha("CPF short", "CPF", QStringLiteral("5299822472"), false);
    linha("CPF letter", "CPF", QStringLiteral("5299822472A"), false);
    linha("CPF empty", "CPF", QString(), false);
    linha("CNPJ", "CNPJ", QStringLiteral("11222333000181"), true);
    linha("CNPJ formatted", "CNPJ", QStringLiteral("11.222.333/0001-81"), true);
    linha("CNPJ alphanumeric", "CNPJ", QStringLiteral("12ABC34501DE35"), true);
    linha("CNPJ alphanumeric formatted", "CNPJ", QStringLiteral("12.ABC.345/01DE-35"), true);
    linha("CNPJ alphanumeric wrong digit", "CNPJ", QStringLiteral("12ABC34501DE36"), false);
    linha("CNPJ alphanumeric lower case", "CNPJ", QStringLiteral("12abc34501de35"), false);
    linha("CNPJ letters as check digits", "CNPJ", QStringLiteral("12ABC34501DEAB"), false);
    linha("CNPJ wrong digit", "CNPJ", QStringLiteral("11222333000182"), false);
    linha("CNPJ zeros", "CNPJ", QStringLiteral("00000000000000"), false);
    linha("CNPJ long", "CNPJ", QStringLiteral("112223330001810"), false);
    linha("CNPJ empty", "CNPJ", QString(), false);
    linha("CEP", "CEP", QStringLiteral("01310100"), true);
    linha("CEP with hyphen", "CEP", QStringLiteral("01310-100"), true);
    linha("CEP short", "CEP", QStringLiteral("0131010"), false);
    linha("CEP zeros", "CEP", QStringLiteral("00000000"), false);
    linha("CEP letters", "CEP", QStringLiteral("0131010A"), false);
    linha("CEP empty", "CEP", QString(), false);
    linha("SUFRAMA", "SUFRAMA", QStringLiteral("101010109"), true);
    linha("SUFRAMA eight digits", "SUFRAMA", QStringLiteral("12345679"), true);
    linha("SUFRAMA wrong digit", "SUFRAMA", QStringLiteral("101010108"), false);
    linha("SUFRAMA short", "SUFRAMA", QStringLiteral("1010101"), false);
    linha("SUFRAMA empty", "SUFRAMA", QString(), true);
  }
  void documentos()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    bool r = false;
    if (tipo == QLatin1String("CPF"))
      r = CPFValido(texto);
    else if (tipo == QLatin1String("CNPJ"))
      r = CNPJValido(texto);
    else if (tipo == QLatin1String("CEP"))
      r = CEPValido(texto);
    else
      r = SuframaValido(texto);
    QCOMPARE(r, valido);
  }

  // One published or rule-computed number per state, and the same number with a wrong check digit.
  void inscricaoEstadual_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("valida");
    QTest::addColumn<QString>("invalida");
    QTest::newRow("AC") << QStringLiteral("AC") << QStringLiteral("0100482300112") << QStringLiteral("0100482300113");
    QTest::newRow("AL") << QStringLiteral("AL") << QStringLiteral("240000048") << QStringLiteral("240000049");
    QTest::newRow("AP") << QStringLiteral("AP") << QStringLiteral("030123459") << QStringLiteral("030123450");
    QTest::newRow("AM") << QStringLiteral("AM") << QStringLiteral("043414842") << QStringLiteral("043414843");
    QTest::newRow("BA") << QStringLiteral("BA") << QStringLiteral("12345663") << QStringLiteral("12345664");
    QTest::newRow("BA 2") << QStringLiteral("BA") << QStringLiteral("100000306") << QStringLiteral("100000307");
    QTest::newRow("CE") << QStringLiteral("CE") << QStringLiteral("060000015") << QStringLiteral("060000016");
    QTest::newRow("DF") << QStringLiteral("DF") << QStringLiteral("0730000100109") << QStringLiteral("0730000100100");
    QTest::newRow("ES") << QStringLiteral("ES") << QStringLiteral("082135649") << QStringLiteral("082135640");
    QTest::newRow("GO") << QStringLiteral("GO") << QStringLiteral("109876547") << QStringLiteral("109876548");
    QTest::newRow("MA") << QStringLiteral("MA") << QStringLiteral("120000385") << QStringLiteral("120000386");
    QTest::newRow("MT") << QStringLiteral("MT") << QStringLiteral("00130000019") << QStringLiteral("00130000010");
    QTest::newRow("MS") << QStringLiteral("MS") << QStringLiteral("283157712") << QStringLiteral("283157713");
    QTest::newRow("MG") << QStringLiteral("MG") << QStringLiteral("0623079040081") << QStringLiteral("0623079040082");
    QTest::newRow("PA") << QStringLiteral("PA") << QStringLiteral("159999995") << QStringLiteral("159999996");
    QTest::newRow("PB") << QStringLiteral("PB") << QStringLiteral("060000015") << QStringLiteral("060000016");
    QTest::newRow("PR") << QStringLiteral("PR") << QStringLiteral("1234567850") << QStringLiteral("1234567851");
    QTest::newRow("PE") << QStringLiteral("PE") << QStringLiteral("032141840") << QStringLiteral("032141841");
    QTest::newRow("PE 2") << QStringLiteral("PE") << QStringLiteral("18100100000049") << QStringLiteral("18100100000040");
    QTest::newRow("PI") << QStringLiteral("PI") << QStringLiteral("012345679") << QStringLiteral("012345670");
    QTest::newRow("RJ") << QStringLiteral("RJ") << QStringLiteral("99999993") << QStringLiteral("99999994");
    QTest::newRow("RN") << QStringLiteral("RN") << QStringLiteral("200400401") << QStringLiteral("200400402");
    QTest::newRow("RN 2") << QStringLiteral("RN") << QStringLiteral("2000400400") << QStringLiteral("2000400401");
    QTest::newRow("RS") << QStringLiteral("RS") << QStringLiteral("2243658792") << QStringLiteral("2243658793");
    QTest::newRow("RO") << QStringLiteral("RO") << QStringLiteral("00000000625213") << QStringLiteral("00000000625214");
    QTest::newRow("RO 2") << QStringLiteral("RO") << QStringLiteral("101625213") << QStringLiteral("101625214");
    QTest::newRow("RR") << QStringLiteral("RR") << QStringLiteral("240066281") << QStringLiteral("240066282");
    QTest::newRow("SC") << QStringLiteral("SC") << QStringLiteral("251040852") << QStringLiteral("251040853");
    QTest::newRow("SP") << QStringLiteral("SP") << QStringLiteral("110042490114") << QStringLiteral("110042490115");
    QTest::newRow("SP 2") << QStringLiteral("SP") << QStringLiteral("P011004243002") << QStringLiteral("P011004244002");
    QTest::newRow("SE") << QStringLiteral("SE") << QStringLiteral("271234563") << QStringLiteral("271234564");
    QTest::newRow("TO") << QStringLiteral("TO") << QStringLiteral("29010227836") << QStringLiteral("29010227837");
    QTest::newRow("TO 2") << QStringLiteral("TO") << QStringLiteral("300000014") << QStringLiteral("300000015");
  }
  void inscricaoEstadual()
  {
    QFETCH(QString, uf);
    QFETCH(QString, valida);
    QFETCH(QString, invalida);
    QVERIFY(IEValida(valida, uf));
    QVERIFY(!IEValida(invalida, uf));
  }

  void inscricaoEstadualCasos_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("valida");
    QTest::newRow("empty") << QString() << QStringLiteral("SP") << true;
    QTest::newRow("ISENTO") << QStringLiteral("ISENTO") << QStringLiteral("MG") << true;
    QTest::newRow("isento lower case") << QStringLiteral("isento") << QStringLiteral("RS") << true;
    QTest::newRow("formatted") << QStringLiteral("110.042.490.114") << QStringLiteral("SP") << true;
    QTest::newRow("UF lower case") << QStringLiteral("110042490114") << QStringLiteral("sp") << true;
    QTest::newRow("valid of another state") << QStringLiteral("110042490114") << QStringLiteral("RJ") << false;
    QTest::newRow("unknown UF") << QStringLiteral("110042490114") << QStringLiteral("XX") << false;
    QTest::newRow("empty UF") << QStringLiteral("110042490114") << QString() << false;
    QTest::newRow("letters") << QStringLiteral("11004249011A") << QStringLiteral("SP") << false;
    // The rural producer's letter belongs to São Paulo alone; MG also has thirteen characters.
    QTest::newRow("SP rural lower case") << QStringLiteral("p-01100424.3/002") << QStringLiteral("SP") << true;
    QTest::newRow("letter P outside SP") << QStringLiteral("P000000000054") << QStringLiteral("MG") << false;
    QTest::newRow("AC wrong prefix") << QStringLiteral("0200482300112") << QStringLiteral("AC") << false;
    QTest::newRow("AL wrong company kind") << QStringLiteral("241000048") << QStringLiteral("AL") << false;
    QTest::newRow("MT nine digits") << QStringLiteral("130000019") << QStringLiteral("MT") << true;
    QTest::newRow("GO old number either digit 0") << QStringLiteral("110944020") << QStringLiteral("GO") << true;
    QTest::newRow("GO old number either digit 1") << QStringLiteral("110944021") << QStringLiteral("GO") << true;
    QTest::newRow("GO wrong prefix") << QStringLiteral("129876547") << QStringLiteral("GO") << false;
    QTest::newRow("TO wrong company kind") << QStringLiteral("29050227836") << QStringLiteral("TO") << false;
  }
  void inscricaoEstadualCasos()
  {
    QFETCH(QString, texto);
    QFETCH(QString, uf);
    QFETCH(bool, valida);
    QCOMPARE(IEValida(texto, uf), valida);
  }

  void email_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceitarVazio");
    QTest::addColumn<bool>("valido");
    QTest::newRow("plain") << QStringLiteral("joao.silva@exemplo.com.br") << false << true;
    QTest::newRow("plus and digits") << QStringLiteral("nfe+2024@loja-1.com") << false << true;
    QTest::newRow("empty allowed") << QString() << true << true;
    QTest::newRow("empty refused") << QString() << false << false;
    QTest::newRow("two at signs") << QStringLiteral("joao@@exemplo.com") << false << false;
    QTest::newRow("no domain dot") << QStringLiteral("joao@exemplo") << false << false;
    QTest::newRow("leading dot") << QStringLiteral(".joao@exemplo.com") << false << false;
    QTest::newRow("double dot") << QStringLiteral("jo..ao@exemplo.com") << false << false;
    QTest::newRow("blank") << QStringLiteral("jo ao@exemplo.com") << false << false;
    QTest::newRow("hyphen label") << QStringLiteral("joao@-exemplo.com") << false << false;
    QTest::newRow("no local part") << QStringLiteral("@exemplo.com") << false << false;
  }
  void email()
  {
    QFETCH(QString, texto);
    QFETCH(bool, aceitarVazio);
    QFETCH(bool, valido);
    QCOMPARE(EmailValido(texto, aceitarVazio), valido);
  }

  void gtin_data()
  {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceitarVazio");
    QTest::addColumn<bool>("valido");
    QTest::newRow("GTIN-8") << QStringLiteral("96385074") << false << true;
    QTest::newRow("GTIN-12") << QStringLiteral("036000291452") << false << true;
    QTest::newRow("GTIN-13") << QStringLiteral("7891000315507") << false << true;
    QTest::newRow("GTIN-14") << QStringLiteral("17891000315504") << false << true;
    QTest::newRow("GTIN-8 wrong digit") << QStringLiteral("96385075") << false << false;
    QTest::newRow("GTIN-13 wrong digit") << QStringLiteral("7891000315508") << false << false;
    QTest::newRow("13 digits beginning with 9, right digit") << QStringLiteral("9780143007234") << false << false;
    QTest::newRow("14 digits beginning with 9") << QStringLiteral("97891000315500") << false << true;
    QTest::newRow("14 digits beginning with 9 wrong digit") << QStringLiteral("97891000315501") << false << false;
    QTest::newRow("length 10") << QStringLiteral("7891000315") << false << false;
    QTest::newRow("letter") << QStringLiteral("789100031550A") << false << false;
    QTest::newRow("empty allowed") << QString() << true << true;
    QTest::newRow("empty refused") << QString() << false << false;
  }
  void gtin()
  {
    QFETCH(QString, texto);
    QFETCH(bool, aceitarVazio);
    QFETCH(bool, valido);
    QCOMPARE(GTINValido(texto, aceitarVazio), valido);
  }
};

VZ_TEST(TestValidadores)
#include "tst_Validadores.moc"
