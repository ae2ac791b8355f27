#include "core/Exceptions.h"
#include "core/RemessaCnab.h"
#include "support/VzTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

TCedenteRemessa CedenteRemessaTeste(TTipoCobranca tipo)
{
  TCedenteRemessa c;
  c.Conta.Tipo = tipo;
  c.Conta.Agencia = QStringLiteral("0284");
  c.Conta.AgenciaDigito = tipo == cobSicred ? QStringLiteral("02") : QStringLiteral("5");
  c.Conta.Conta = QStringLiteral("12345");
  c.Conta.ContaDigito = QStringLiteral("7");
  c.Conta.CodigoCedente = tipo == cobCaixaEconomica ? QStringLiteral("005507") : QStringLiteral("00623");
  c.Conta.Convenio = QStringLiteral("1234567");
  c.Conta.Carteira = tipo == cobItau ? QStringLiteral("109") : tipo == cobSantander ? QStringLiteral("101") : QStringLiteral("17");
  if (tipo == cobBradesco)
    c.Conta.Conta = QStringLiteral("0403005");
  if (tipo == cobBancoDoNordeste)
    c.Conta.Conta = QStringLiteral("0012345");
  if (tipo == cobSantander)
    c.Conta.CodigoCedente = QStringLiteral("1234567");
  c.Nome = QStringLiteral("Padaria Estrela Ltda");
  c.CNPJ = QStringLiteral("11.222.333/0001-81");
  return c;
}

TTituloRemessa TituloRemessaTeste(const TCedenteRemessa &c, int id, const QString &valor)
{
  TTituloRemessa t;
  t.Boleto = c.Conta;
  t.Boleto.NossoNumero = QString::number(id);
  t.Boleto.Vencimento = QDate(2026, 4, 10);
  t.Boleto.DataDocumento = QDate(2026, 3, 9);
  t.Valor = Currency::Parse(valor);
  t.Boleto.Valor = t.Valor;
  t.NumeroDocumento = QString::number(id);
  t.DataDocumento = QDate(2026, 3, 9);
  t.SacadoNome = QStringLiteral("José da Conceição");
  t.SacadoDocumento = QStringLiteral("123.456.789-09");
  t.SacadoEndereco = QStringLiteral("Av. Brasil, 100");
  t.SacadoBairro = QStringLiteral("Lagoa Nova");
  t.SacadoCEP = QStringLiteral("59000-000");
  t.SacadoCidade = QStringLiteral("Natal");
  t.SacadoUF = QStringLiteral("RN");
  t.PercentualMulta = Currency::Parse(QStringLiteral("2"));
  t.JurosDia = Currency::Parse(QStringLiteral("0,15"));
  return t;
}

} // namespace

class TestRemessaCnab : public QObject
{
  Q_OBJECT
private slots:
  // Every bank's file: fixed width, sequence 1..n, the trailer's count and total, CR LF.
  void arquivo_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("largura");
    for (TTipoCobranca t : {cobBancoDoBrasil, cobBancoDoNordeste, cobSantander, cobBradesco, cobItau, cobSicred})
      QTest::newRow(qPrintable(NomeBancoCobranca(t))) << int(t) << 400;
    QTest::newRow("Caixa SIGCB") << int(cobCaixaEconomica) << 240;
  }
  void arquivo()
  {
    QFETCH(int, tipo);
    QFETCH(int, largura);
    const TCedenteRemessa c = CedenteRemessaTeste(TTipoCobranca(tipo));
    const QList<TTituloRemessa> titulos{TituloRemessaTeste(c, 1234, QStringLiteral("100,00")),
                                        TituloRemessaTeste(c, 1235, QStringLiteral("50,25"))};
    QTemporaryDir dir;
    const QString nome = GravarRemessa(dir.path(), c, titulos, 7, QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    QFile f(nome);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray tudo = f.readAll();
    QVERIFY(tudo.endsWith("\r\n"));
    QList<QByteArray> linhas = tudo.split('\n');
    QCOMPARE(linhas.takeLast(), QByteArray());
    for (const QByteArray &l : linhas) {
      QVERIFY(l.endsWith('\r'));
      QCOMPARE(l.size() - 1, largura);
    }
    if (largura == 400) {
      QCOMPARE(linhas.size(), 4);
      for (int i = 0; i < linhas.size(); ++i)
        QCOMPARE(linhas[i].mid(394, 6), QByteArray::number(i + 1).rightJustified(6, '0'));
      QCOMPARE(linhas[0].left(19), QByteArray("01REMESSA01COBRANCA"));
      QCOMPARE(linhas[0].mid(76, 3), CodigoBancoCobranca(c.Conta.Tipo).toLatin1());
      const QByteArray trailer = linhas.last();
      QCOMPARE(trailer.left(1), QByteArray("9"));
      QCOMPARE(trailer.mid(10, 6), QByteArray("000002"));
      QCOMPARE(trailer.mid(16, 13), QByteArray("0000000015025"));
      // No accents reach the bank.
      QVERIFY(linhas[1].contains("JOSE DA CONCEICAO"));
      QVERIFY(!linhas[1].contains("\xC3"));
    } else {
      // File header, batch header, P and Q per title (R with the fine), batch and file trailers.
      QCOMPARE(linhas.size(), 2 + 3 * 2 + 2);
      QStringList segmentos;
      for (const QByteArray &l : linhas)
        segmentos << QString::fromLatin1(l.mid(7, 1) + (l.mid(7, 1) == "3" ? l.mid(13, 1) : QByteArray()));
      QCOMPARE(segmentos.join(u' '), QStringLiteral("0 1 3P 3Q 3R 3P 3Q 3R 5 9"));
      for (int i = 2; i < 8; ++i)
        QCOMPARE(linhas[i].mid(8, 5), QByteArray::number(i - 1).rightJustified(5, '0'));
      QCOMPARE(linhas[8].mid(17, 6), QByteArray("000008"));
      QCOMPARE(linhas[8].mid(23, 6), QByteArray("000002"));
      QCOMPARE(linhas[8].mid(29, 17), QByteArray("00000000000015025"));
      QCOMPARE(linhas[9].mid(23, 6), QByteArray("000010"));
      QCOMPARE(linhas[0].mid(157, 6), QByteArray("000007"));
    }
  }

  void prazoLimite_data()
  {
    QTest::addColumn<int>("ocorrencia");
    QTest::addColumn<QByteArray>("codigo");
    QTest::newRow("register") << int(toRemessaRegistrar) << QByteArray("01");
    QTest::newRow("alter deadline") << int(toRemessaAlterarPrazoLimiteRecebimento) << QByteArray("19");
    QTest::newRow("waive deadline") << int(toRemessaDispensarPrazoLimiteRecebimento) << QByteArray("20");
  }
  void prazoLimite()
  {
    QFETCH(int, ocorrencia);
    QFETCH(QByteArray, codigo);
    const TCedenteRemessa c = CedenteRemessaTeste(cobBancoDoBrasil);
    TTituloRemessa t = TituloRemessaTeste(c, 1234, QStringLiteral("10"));
    t.Ocorrencia = TOcorrenciaRemessa(ocorrencia);
    t.DataLimitePagto = t.Boleto.Vencimento.addDays(5);
    const QStringList l = MontarRemessa(c, {t}, 1, QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    QCOMPARE(l[1].mid(108, 2).toLatin1(), codigo);
    QCOMPARE(l[1].mid(173, 6), QStringLiteral("150426"));
  }

  void recusas()
  {
    TCedenteRemessa c = CedenteRemessaTeste(cobHSBC);
    QVERIFY_THROWS_EXCEPTION(EParamError, LayoutRemessaDe(cobHSBC));
    QVERIFY_THROWS_EXCEPTION(EParamError, LayoutRemessaDe(cobCaixaSicob));
    QVERIFY_THROWS_EXCEPTION(EParamError, MontarRemessa(c, {}, 1, QDateTime::currentDateTime()));
    // An amount wider than its field is refused, never cut.
    c = CedenteRemessaTeste(cobItau);
    TTituloRemessa t = TituloRemessaTeste(c, 1, QStringLiteral("1"));
    t.Valor = Currency::Parse(QStringLiteral("999999999999,99"));
    QVERIFY_THROWS_EXCEPTION(EParamError, MontarRemessa(c, {t}, 1, QDateTime::currentDateTime()));
    // A folder that cannot be written leaves no file and says so.
    QTemporaryDir dir;
    const QString naoExiste = dir.filePath(QStringLiteral("nao/existe"));
    QVERIFY_THROWS_EXCEPTION(EFileError, GravarRemessa(naoExiste, c, {TituloRemessaTeste(c, 1, QStringLiteral("1"))}, 1,
                                                       QDateTime::currentDateTime()));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  }

  void nomes_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("Bradesco") << int(cobBradesco) << "CB090307.REM";
    QTest::newRow("Sicredi") << int(cobSicred) << "006233" "09.CRM";
    QTest::newRow("Caixa") << int(cobCaixaEconomica) << "E090307.REM";
  }
  void nomes()
  {
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QCOMPARE(NomeArquivoRemessa(CedenteRemessaTeste(TTipoCobranca(tipo)), 7, QDate(2026, 3, 9)), nome);
  }
};

VZ_TEST(TestRemessaCnab)
#include "tst_RemessaCnab.moc"
