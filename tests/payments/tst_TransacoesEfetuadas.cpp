#include "core/Exceptions.h"
#include "core/Clock.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "payments/tef/TEF.h"
#include "support/VzTest.h"

#include "ApoioTEF.h"

#include <QLocale>
#include <QTest>
#include <clocale>

using namespace tef;

namespace {

std::unique_ptr<TTransacaoEfetuada> Transacao(const QString &controle, Currency valor)
{
  auto t = std::make_unique<TTransacaoEfetuada>();
  t->SetNumeroControle(controle);
  t->SetCOO(12);
  t->SetFormaPgto(QStringLiteral("[3] Cartão Crédito"));
  t->SetQtdeParcelas(3);
  t->SetValorOperacao(valor);
  t->SetImpressoCCD(true);
  t->SetTipo(ttDebito);
  return t;
}

QString LerTexto(const QString &arquivo)
{
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The completed-transactions file beside the program: what is written reads back the same.
class TestArquivoTransacoes : public QObject
{
  Q_OBJECT
  ApoioTEF fApoio;

private slots:
  void init() { fApoio.Preparar(); }
  void cleanup()
  {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::setlocale(LC_ALL, "C");
    fApoio.Encerrar();
  }

  void valorEmNotacaoFixa_data()
  {
    QTest::addColumn<QString>("locale");
    QTest::newRow("pt-BR") << QStringLiteral("pt_BR");
    QTest::newRow("English") << QStringLiteral("en_US");
    QTest::newRow("German") << QStringLiteral("de_DE");
  }
  void valorEmNotacaoFixa()
  {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    std::setlocale(LC_ALL, (locale + QStringLiteral(".UTF-8")).toLatin1().constData());
    TListaTransacoesEfetuadas lista;
    lista.Add(Transacao(QStringLiteral("000123"), Currency::FromRaw(12345600)));
    lista.GravarArquivo();
    QCOMPARE(lista.ArquivoDeDados(), PastaPrograma() + QStringLiteral("ListaTransacoesEfetuadas.ini"));
    QVERIFY(LerTexto(lista.ArquivoDeDados()).contains(QStringLiteral("ValorOperacao=1234.56\n")));

    TListaTransacoesEfetuadas lida;
    lida.LerArquivo();
    QCOMPARE(lida.Count(), 1);
    QCOMPARE(lida.Items(0)->ValorOperacao(), Currency::FromRaw(12345600));
    QCOMPARE(lida.Items(0)->NumeroControle(), QStringLiteral("000123"));
    QCOMPARE(lida.Items(0)->COO(), 12);
    QCOMPARE(lida.Items(0)->FormaPgto(), QStringLiteral("[3] Cartão Crédito"));
    QCOMPARE(lida.Items(0)->QtdeParcelas(), 3);
    QCOMPARE(lida.Items(0)->ImpressoCCD(), true);
    QCOMPARE(lida.Items(0)->Tipo(), ttDebito);
  }

  void comprovantesDeVariasLinhas()
  {
    TListaTransacoesEfetuadas lista;
    auto t = Transacao(QStringLiteral("000001"), Currency::FromInt(10));
    const QStringList via1 = {QStringLiteral("REDE  C:\\TEF\\01"), QString(), QStringLiteral("VALOR: 10,00"),
                              QStringLiteral("barra no fim \\"), QStringLiteral("\\n literal")};
    const QStringList via2 = {QStringLiteral("  VIA CLIENTE"), QStringLiteral("  CARTAO ****1234  ")};
    t->Comprovante1Via() = via1;
    t->Comprovante2Via() = via2;
    lista.Add(std::move(t));
    lista.Add(Transacao(QStringLiteral("000002"), Currency::FromInt(5)));
    lista.GravarArquivo();

    TListaTransacoesEfetuadas lida;
    lida.LerArquivo();
    QCOMPARE(lida.Count(), 2);
    QCOMPARE(lida.Items(0)->Comprovante1Via(), via1);
    QCOMPARE(lida.Items(0)->Comprovante2Via(), via2);
    QCOMPARE(lida.Items(1)->Comprovante1Via(), QStringList());
  }

  // A value written by hand, without escapes, is one line.
  void valorSemEscapeEhUmaLinha()
  {
    QFile f(PastaPrograma() + QStringLiteral("ListaTransacoesEfetuadas.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[GERAL]\nQTDE=1\n[0]\nNumeroControle=000009\nComprovante1Via=UMA LINHA SO\nValorOperacao=7,5\n");
    f.close();
    TListaTransacoesEfetuadas lida;
    lida.LerArquivo();
    QCOMPARE(lida.Count(), 1);
    QCOMPARE(lida.Items(0)->Comprovante1Via(), QStringList{QStringLiteral("UMA LINHA SO")});
    QCOMPARE(lida.Items(0)->ValorOperacao(), Currency::FromRaw(75000));
  }

  void listaVaziaGravaQtdeZero()
  {
    TListaTransacoesEfetuadas lista;
    lista.Add(Transacao(QStringLiteral("000001"), Currency::FromInt(1)));
    lista.GravarArquivo();
    lista.Clear();
    lista.GravarArquivo();
    const QString texto = LerTexto(lista.ArquivoDeDados());
    QVERIFY(texto.contains(QStringLiteral("QTDE=0")));
    // Rewritten whole: the section of the earlier transaction is gone.
    QVERIFY(!texto.contains(QStringLiteral("[0]")));
    TListaTransacoesEfetuadas lida;
    lida.LerArquivo();
    QCOMPARE(lida.Count(), 0);
  }

  void lerDuasVezesDobra()
  {
    TListaTransacoesEfetuadas lista;
    lista.Add(Transacao(QStringLiteral("000001"), Currency::FromInt(1)));
    lista.Add(Transacao(QStringLiteral("000002"), Currency::FromInt(2)));
    lista.GravarArquivo();
    TListaTransacoesEfetuadas lida;
    lida.LerArquivo();
    lida.LerArquivo();
    QCOMPARE(lida.Count(), 4);
    QCOMPARE(lida.Items(2)->NumeroControle(), QStringLiteral("000001"));
    QCOMPARE(lida.Items(3)->NumeroControle(), QStringLiteral("000002"));
  }

  // A file that cannot be written raises, and the list in memory stays as it was.
  void gravacaoImpossivel()
  {
    TListaTransacoesEfetuadas lista;
    lista.SetArquivoDeDados(PastaPrograma() + QStringLiteral("nao-existe/ListaTransacoesEfetuadas.ini"));
    lista.Add(Transacao(QStringLiteral("000001"), Currency::FromInt(1)));
    QVERIFY_THROWS_EXCEPTION(EFileError, lista.GravarArquivo());
    QCOMPARE(lista.Count(), 1);
    QVERIFY(!QFile::exists(lista.ArquivoDeDados()));
  }

  // Damaged values read as their defaults.
  void arquivoDanificado()
  {
    QFile f(PastaPrograma() + QStringLiteral("ListaTransacoesEfetuadas.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[GERAL]\nQTDE=1\n[0]\nCOO=abc\nValorOperacao=doze\nTipo=9\nImpressoCCD=sim\n");
    f.close();
    TListaTransacoesEfetuadas lida;
    lida.LerArquivo();
    QCOMPARE(lida.Count(), 1);
    QCOMPARE(lida.Items(0)->COO(), 0);
    QCOMPARE(lida.Items(0)->ValorOperacao(), Currency());
    QCOMPARE(lida.Items(0)->Tipo(), ttCredito);
    QCOMPARE(lida.Items(0)->ImpressoCCD(), false);
  }

  // The sections in the file are the transactions; a count that disagrees is noted in the error
  // log and changes nothing (a huge one costs neither time nor memory).
  void contagemDoArquivo_data()
  {
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QStringList>("controles");
    QTest::addColumn<bool>("anotada");
    QTest::newRow("conta certa") << QByteArray("[GERAL]\nQTDE=2\n[0]\nNumeroControle=A\n[1]\nNumeroControle=B\n")
                                 << QStringList{"A", "B"} << false;
    QTest::newRow("dois milhões") << QByteArray("[GERAL]\nQTDE=2000000\n[0]\nNumeroControle=A\n")
                                  << QStringList{"A"} << true;
    QTest::newRow("dois bilhões") << QByteArray("[GERAL]\nQTDE=2000000000\n[0]\nNumeroControle=A\n")
                                  << QStringList{"A"} << true;
    QTest::newRow("três com uma seção") << QByteArray("[GERAL]\nQTDE=3\n[0]\nNumeroControle=A\n")
                                        << QStringList{"A"} << true;
    QTest::newRow("menos que as seções") << QByteArray("[GERAL]\nQTDE=1\n[0]\nNumeroControle=A\n[1]\nNumeroControle=B\n")
                                         << QStringList{"A", "B"} << true;
    QTest::newRow("sem número") << QByteArray("[GERAL]\nQTDE=muitas\n[0]\nNumeroControle=A\n")
                                << QStringList{"A"} << true;
    QTest::newRow("numeração com salto, em ordem") << QByteArray("[GERAL]\nQTDE=2\n[7]\nNumeroControle=B\n[2]\nNumeroControle=A\n[x]\nNumeroControle=C\n")
                                                   << QStringList{"A", "B"} << false;
  }
  void contagemDoArquivo()
  {
    QFETCH(QByteArray, conteudo);
    QFETCH(QStringList, controles);
    QFETCH(bool, anotada);
    QFile log(PastaLog() + QStringLiteral("Erros") + TituloAplicacao() + u' ' + vz::Today().toString(QStringLiteral("yyyy_MM_dd")) +
              QStringLiteral(".txt"));
    log.remove();
    QFile f(PastaPrograma() + QStringLiteral("ListaTransacoesEfetuadas.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    TListaTransacoesEfetuadas lida;
    lida.LerArquivo();
    QStringList lidos;
    for (int i = 0; i < lida.Count(); ++i)
      lidos << lida.Items(i)->NumeroControle();
    QCOMPARE(lidos, controles);
    QCOMPARE(log.exists(), anotada);
    if (anotada) {
      QVERIFY(log.open(QIODevice::ReadOnly));
      QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("seções encontradas: %1").arg(controles.size())));
    }
  }

  void arquivoAusente()
  {
    TListaTransacoesEfetuadas lista;
    lista.ApagaArquivo();
    QVERIFY(!QFile::exists(lista.ArquivoDeDados()));
    lista.LerArquivo();
    QCOMPARE(lista.Count(), 0);
    lista.GravarArquivo();
    QVERIFY(QFile::exists(lista.ArquivoDeDados()));
    lista.ApagaArquivo();
    QVERIFY(!QFile::exists(lista.ArquivoDeDados()));
  }
};
VZ_TEST(TestArquivoTransacoes)

// Fixed-width fields the drivers hand to the card clients, and the card data rules.
class TestCamposTEF : public QObject
{
  Q_OBJECT

private slots:
  void regras_data()
  {
    QTest::addColumn<QString>("obtido");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("expiry 2512") << FormatarDataExpiracao(QStringLiteral("2512")) << QStringLiteral("12/25");
    QTest::newRow("expiry 1225") << FormatarDataExpiracao(QStringLiteral("1225")) << QStringLiteral("12/25");
    QTest::newRow("expiry 125") << FormatarDataExpiracao(QStringLiteral("125")) << QStringLiteral("125");
    QTest::newRow("expiry empty") << FormatarDataExpiracao(QString()) << QStringLiteral("00/00");
    QTest::newRow("expiry not a number") << FormatarDataExpiracao(QStringLiteral("AB07")) << QStringLiteral("AB/07");
    QTest::newRow("value 12.34") << ATEF::FormatarCampoValor(Currency::FromRaw(123400), 12, 2)
                                 << QStringLiteral("000000001234");
    QTest::newRow("value 1,234.56") << ATEF::FormatarCampoValor(Currency::FromRaw(12345600), 12, 2)
                                    << QStringLiteral("000000123456");
    // A half cent goes by the rounding of amounts, to the even cent.
    QTest::newRow("value half cent, even below") << ATEF::FormatarCampoValor(Currency::FromRaw(123450), 12, 2)
                                                 << QStringLiteral("000000001234");
    QTest::newRow("value half cent, even above") << ATEF::FormatarCampoValor(Currency::FromRaw(123550), 12, 2)
                                                 << QStringLiteral("000000001236");
    QTest::newRow("value cut") << ATEF::FormatarCampoValor(Currency::FromInt(123456), 4, 2) << QStringLiteral("1234");
    QTest::newRow("text padded") << ATEF::FormatarCampoTexto(QStringLiteral("12"), 6) << QStringLiteral("12    ");
    QTest::newRow("text cut") << ATEF::FormatarCampoTexto(QStringLiteral("1234567"), 6) << QStringLiteral("123456");
    QTest::newRow("number padded") << ATEF::FormatarCampoNumero(3, 2) << QStringLiteral("03");
    QTest::newRow("number cut") << ATEF::FormatarCampoNumero(1234567, 6) << QStringLiteral("123456");
  }
  void regras()
  {
    QFETCH(QString, obtido);
    QFETCH(QString, esperado);
    QCOMPARE(obtido, esperado);
  }

  void brancosPreenchidos()
  {
    TDadosNFCe d;
    d.DataExpiracao = QStringLiteral("2512");
    PreencherBrancos(d);
    QCOMPARE(d.BinCartao, QStringLiteral("000000"));
    QCOMPARE(d.DonoCartao, QStringLiteral("Indefinida"));
    QCOMPARE(d.InstituicaoFinanceira, QStringLiteral("Indefinida"));
    QCOMPARE(d.UltimosQuatroDigitos, QStringLiteral("0000"));
    QCOMPARE(d.DataExpiracao, QStringLiteral("12/25"));
  }
};
VZ_TEST(TestCamposTEF)

#include "tst_TransacoesEfetuadas.moc"
