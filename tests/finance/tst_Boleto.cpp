#include "core/Exceptions.h"
#include "finance/Boleto.h"
#include "support/VzTest.h"

#include <QTest>

namespace {

TDadosBoleto SlipBoleto(TTipoCobranca tipo)
{
  TDadosBoleto d;
  d.Tipo = tipo;
  d.Agencia = QStringLiteral("0284");
  d.AgenciaDigito = QStringLiteral("02");
  d.Conta = QStringLiteral("12345");
  d.ContaDigito = QStringLiteral("7");
  d.CodigoCedente = QStringLiteral("00623");
  d.Convenio = QStringLiteral("1234567");
  d.Carteira = QStringLiteral("17");
  d.NossoNumero = QStringLiteral("1234");
  d.DataDocumento = QDate(2026, 3, 9);
  d.Vencimento = QDate(2026, 4, 9);
  d.Valor = Currency::Parse(QStringLiteral("150,75"));
  switch (tipo) {
  case cobSantander: d.CodigoCedente = QStringLiteral("1234567"); d.Carteira = QStringLiteral("101"); break;
  case cobCaixaEconomica: d.CodigoCedente = QStringLiteral("005507"); break;
  case cobItau: d.Carteira = QStringLiteral("109"); break;
  case cobBradesco: d.Conta = QStringLiteral("0403005"); d.Carteira = QStringLiteral("09"); break;
  case cobBancoDoNordeste: d.Conta = QStringLiteral("0012345"); d.Carteira = QStringLiteral("21"); break;
  default: break;
  }
  return d;
}

} // namespace

class TestBoleto : public QObject
{
  Q_OBJECT
private slots:
  void fator_data()
  {
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<int>("fator");
    // FEBRABAN: base 07/10/1997, 03/07/2000 is 1000, and the restart of 2025.
    QTest::newRow("base") << QDate(1997, 10, 7) << 0;
    QTest::newRow("FEBRABAN 1000") << QDate(2000, 7, 3) << 1000;
    QTest::newRow("last before restart") << QDate(2025, 2, 21) << 9999;
    QTest::newRow("restart") << QDate(2025, 2, 22) << 1000;
    QTest::newRow("day after restart") << QDate(2025, 2, 23) << 1001;
  }
  void fator()
  {
    QFETCH(QDate, vencimento);
    QFETCH(int, fator);
    QCOMPARE(FatorVencimento(vencimento), fator);
  }

  void fatorAntesDaBase() { QVERIFY_THROWS_EXCEPTION(EParamError, FatorVencimento(QDate(1997, 10, 6))); }

  // Banco do Brasil, "Especificações Técnicas para Confecção de Boleto de Cobrança", the worked
  // barcode and digitable line (agreement 0500, sequence 9401448, agency 1606, account 06809350,
  // wallet 31, due 31/12/2007, R$ 1,00).
  void exemploBancoDoBrasil()
  {
    TDadosBoleto d;
    d.Tipo = cobBancoDoBrasil;
    d.Convenio = QStringLiteral("0500");
    d.NossoNumero = QStringLiteral("9401448");
    d.Agencia = QStringLiteral("1606");
    d.Conta = QStringLiteral("06809350");
    d.Carteira = QStringLiteral("31");
    d.Vencimento = QDate(2007, 12, 31);
    d.Valor = Currency::FromInt(1);
    const QString barras = CodigoBarrasBoleto(d);
    QCOMPARE(barras, QStringLiteral("00193373700000001000500940144816060680935031"));
    QCOMPARE(LinhaDigitavel(barras), QStringLiteral("00190.50095 40144.816069 06809.350314 3 37370000000100"));
    QCOMPARE(CodigoBarrasDaLinha(QStringLiteral("00190500954014481606906809350314337370000000100")), barras);
  }

  void digitoNossoNumero_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("agencia");
    QTest::addColumn<QString>("posto");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("cedente");
    QTest::addColumn<QString>("carteira");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("digito");
    // Itaú, cobrança CNAB 400 manual, DAC of our number: 0057/12345-7, wallet 110, 12345678 -> 8.
    QTest::newRow("Itaú manual") << int(cobItau) << "0057" << "" << "12345" << "" << "110" << "12345678"
                                 << QDate(2026, 1, 1) << "8";
    // Bradesco, CNAB 400 manual, check digit of our number: wallet 19, 00000000002 -> 8.
    QTest::newRow("Bradesco manual") << int(cobBradesco) << "" << "" << "" << "" << "19" << "00000000002"
                                     << QDate(2026, 1, 1) << "8";
    // Sicredi, CNAB 400 manual, module 11 of our number: cooperative 0165, post 02, beneficiary
    // 00623, 07/200003 -> 1.
    QTest::newRow("Sicredi manual") << int(cobSicred) << "0165" << "02" << "" << "00623" << "" << "00003"
                                    << QDate(2007, 5, 2) << "1";
    // Santander, cobrança manual, check digit of our number: 566612457800 -> 2.
    QTest::newRow("Santander manual") << int(cobSantander) << "" << "" << "" << "" << "" << "566612457800"
                                      << QDate(2026, 1, 1) << "2";
  }
  void digitoNossoNumero()
  {
    QFETCH(int, tipo);
    TDadosBoleto d;
    d.Tipo = TTipoCobranca(tipo);
    QFETCH(QString, agencia);
    QFETCH(QString, posto);
    QFETCH(QString, conta);
    QFETCH(QString, cedente);
    QFETCH(QString, carteira);
    QFETCH(QString, numero);
    QFETCH(QDate, data);
    QFETCH(QString, digito);
    d.Agencia = agencia;
    d.AgenciaDigito = posto;
    d.Conta = conta;
    d.CodigoCedente = cedente;
    d.Carteira = carteira;
    d.NossoNumero = numero;
    d.DataDocumento = data;
    QCOMPARE(DigitoNossoNumero(d), digito);
  }

  void sicrediImpresso()
  {
    TDadosBoleto d = SlipBoleto(cobSicred);
    d.Agencia = QStringLiteral("0165");
    d.NossoNumero = QStringLiteral("00003");
    d.DataDocumento = QDate(2007, 5, 2);
    QCOMPARE(NossoNumeroImpresso(d), QStringLiteral("07/200003-1"));
  }

  // Every bank's slip: 44 digits, the general digit never 0, and its line converts back.
  void linhaVoltaAoCodigo_data()
  {
    QTest::addColumn<int>("tipo");
    for (TTipoCobranca t : {cobBancoDoBrasil, cobBancoDoNordeste, cobSantander, cobCaixaEconomica, cobBradesco,
                            cobItau, cobSicred})
      QTest::newRow(qPrintable(NomeBancoCobranca(t))) << int(t);
  }
  void linhaVoltaAoCodigo()
  {
    QFETCH(int, tipo);
    const TDadosBoleto d = SlipBoleto(TTipoCobranca(tipo));
    const QString barras = CodigoBarrasBoleto(d);
    QCOMPARE(barras.size(), 44);
    QCOMPARE(barras.left(3), CodigoBancoCobranca(d.Tipo));
    QVERIFY(barras[4] != u'0');
    QCOMPARE(barras.mid(9, 10), QStringLiteral("0000015075"));
    const QString linha = LinhaDigitavel(barras);
    QCOMPARE(linha.size(), 54);
    QCOMPARE(CodigoBarrasDaLinha(linha), barras);
    // One digit typed wrong is caught by its field's digit.
    QString errada = linha;
    errada[2] = errada[2] == u'9' ? u'8' : QChar(errada[2].unicode() + 1);
    QVERIFY_THROWS_EXCEPTION(EParamError, CodigoBarrasDaLinha(errada));
  }

  void recusas_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("numero");
    QTest::newRow("no bank") << int(cobNenhum) << "1";
    QTest::newRow("Caixa SICOB") << int(cobCaixaSicob) << "1";
    QTest::newRow("HSBC") << int(cobHSBC) << "1";
    QTest::newRow("Itaú number too long") << int(cobItau) << "123456789";
    QTest::newRow("letters in number") << int(cobBradesco) << "12A4";
    QTest::newRow("empty number") << int(cobSantander) << "";
  }
  void recusas()
  {
    QFETCH(int, tipo);
    QFETCH(QString, numero);
    TDadosBoleto d = SlipBoleto(TTipoCobranca(tipo));
    d.NossoNumero = numero;
    QVERIFY_THROWS_EXCEPTION(EParamError, CodigoBarrasBoleto(d));
  }
};

VZ_TEST(TestBoleto)
#include "tst_Boleto.moc"
