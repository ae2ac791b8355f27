#include "core/Clock.h"
#include "core/Exceptions.h"
#include "payments/tef/DPOS.h"
#include "support/VzTest.h"

#include "ApoioTEF.h"

#include <QTest>

using namespace tef;

namespace {

TTransacao Credito(Currency valor, TTipoOperacao tipo, int parcelas)
{
  TTransacao t;
  t.NomeFormaPG = QStringLiteral("[3] Cartão Crédito");
  t.Tipo = ttCredito;
  t.Valor = valor;
  t.TipoOperacao = tipo;
  t.NumeroParcelas = parcelas;
  return t;
}

QString Mensagem(const std::function<void()> &f)
{
  try {
    f();
  } catch (const Exception &e) {
    return e.Message();
  }
  return QString();
}

} // namespace

// The D-POS driver against the library's stand-in: fields sent, log read, receipts found.
class TestDPOS : public QObject
{
  Q_OBJECT
  ApoioTEF fApoio;

private slots:
  void init()
  {
    fApoio.Preparar(0, 2);
    fApoio.InstalarBiblioteca();
  }
  void cleanup()
  {
    vz::ClearFixedNow();
    fApoio.Encerrar();
  }

  void creditoParceladoPelaLoja()
  {
    fApoio.Roteiro({QStringLiteral("controle=000123"), QStringLiteral("cupom=VIA ESTABELECIMENTO|VALOR 1.234,56")});
    TDPOS d;
    QVERIFY(d.EfetuaTransacao(Credito(Currency::FromRaw(12345600), toFL, 3)));
    const QStringList chamadas = fApoio.Chamadas(QStringLiteral("TransacaoCartaoCreditoCompleta"));
    QCOMPARE(chamadas.size(), 1);
    const QStringList a = chamadas[0].split(u'|');
    QCOMPARE(a.mid(1, 8), (QStringList{QStringLiteral("000000123456"), QStringLiteral("000000"),
                                       QStringLiteral("      "), QStringLiteral("FL"), QStringLiteral("03"),
                                       QStringLiteral("000000000000"), QStringLiteral("000000000000"),
                                       QStringLiteral("N")}));
    QCOMPARE(d.GetNumControle(), QStringLiteral("000123"));
    QCOMPARE(d.TipoImpressao(), tiVenda);
    QCOMPARE(d.GetTransacoesEfetuadas().Count(), 1);
    const TTransacaoEfetuada *t = d.GetTransacoesEfetuadas().Items(0);
    QCOMPARE(t->NumeroControle(), QStringLiteral("000123"));
    QCOMPARE(t->QtdeParcelas(), 3);
    QCOMPARE(t->Comprovante1Via(), (QStringList{QStringLiteral("VIA ESTABELECIMENTO"), QStringLiteral("VALOR 1.234,56")}));
    // The file mirrors the list.
    TListaTransacoesEfetuadas lida;
    lida.LerArquivo();
    QCOMPARE(lida.Count(), 1);
    QCOMPARE(lida.Items(0)->NumeroControle(), QStringLiteral("000123"));
  }

  void debitoParceladoAtravessaOAno()
  {
    vz::SetFixedNow(QDateTime(QDate(2021, 11, 20), QTime(15, 0)));
    TDPOS d;
    TTransacao t = Credito(Currency::FromInt(300), toPA, 3);
    t.Tipo = ttDebito;
    QVERIFY(d.EfetuaTransacao(t));
    const QStringList chamadas = fApoio.Chamadas(QStringLiteral("TransacaoCartaoDebitoCompleta"));
    QCOMPARE(chamadas.size(), 3);
    QStringList datas, numeros;
    for (const QString &c : chamadas) {
      const QStringList a = c.split(u'|');
      QCOMPARE(a[4], QStringLiteral("PC"));
      QCOMPARE(a[5], QStringLiteral("03"));
      numeros << a[6];
      datas << a[7];
    }
    QCOMPARE(numeros, (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    QCOMPARE(datas, (QStringList{QStringLiteral("01122021"), QStringLiteral("01012022"), QStringLiteral("01022022")}));
  }

  void debitoPreDatado()
  {
    TDPOS d;
    TTransacao t = Credito(Currency::FromInt(50), toPD, 1);
    t.Tipo = ttDebito;
    t.Data = QDateTime(QDate(2022, 3, 7), QTime(0, 0));
    QVERIFY(d.EfetuaTransacao(t));
    const QStringList a = fApoio.Chamadas(QStringLiteral("TransacaoCartaoDebitoCompleta")).value(0).split(u'|');
    QCOMPARE(a.value(4), QStringLiteral("PD"));
    QCOMPARE(a.value(7), QStringLiteral("07032022"));
  }

  void logDaTransacao()
  {
    fApoio.Roteiro({QStringLiteral("desconto=000000001050"), QStringLiteral("bandeira=0002"),
                    QStringLiteral("cnpj=01425787000104"), QStringLiteral("dono=  MARIA DA SILVA  "),
                    QStringLiteral("ultimos4=4321"), QStringLiteral("expiracao=2512"),
                    QStringLiteral("autorizacao=A1B2C3"), QStringLiteral("rede=0007")});
    TDPOS d;
    QVERIFY(d.EfetuaTransacao(Credito(Currency::FromInt(100), toAV, 1)));
    QCOMPARE(d.GetDesconto(), Currency::FromRaw(105000));
    QCOMPARE(d.GetTransacoesEfetuadas().Items(0)->ValorOperacao(), Currency::FromRaw(1000000 - 105000));
    const TDadosNFCe n = d.GetDadosNFCe();
    QCOMPARE(n.CNPJ, QStringLiteral("01425787000104"));
    QCOMPARE(n.Bandeira, 2);
    QCOMPARE(n.NumeroAutorizacao, QStringLiteral("A1B2C3"));
    QCOMPARE(n.BinCartao, QStringLiteral("000000"));
    QCOMPARE(n.InstituicaoFinanceira, QStringLiteral("Redecard"));
    QCOMPARE(n.DonoCartao, QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(n.DataExpiracao, QStringLiteral("12/25"));
    QCOMPARE(n.UltimosQuatroDigitos, QStringLiteral("4321"));
    QCOMPARE(fApoio.Chamadas(QStringLiteral("ObtemLogUltimaTransacao")),
             (QStringList{QStringLiteral("ObtemLogUltimaTransacao|"),
                          QStringLiteral("ObtemLogUltimaTransacao|LOGESTENDIDO")}));
  }

  void bandeiraDaBiblioteca_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("esperada");
    QTest::newRow("4 is no NFC-e brand") << QStringLiteral("0004") << 99;
    QTest::newRow("23") << QStringLiteral("0023") << 6;
    QTest::newRow("3 unchanged") << QStringLiteral("0003") << 3;
    QTest::newRow("5") << QStringLiteral("0005") << 7;
    QTest::newRow("6") << QStringLiteral("0006") << 5;
    QTest::newRow("9") << QStringLiteral("0009") << 8;
    QTest::newRow("12") << QStringLiteral("0012") << 4;
    QTest::newRow("15") << QStringLiteral("0015") << 9;
    QTest::newRow("0") << QStringLiteral("0000") << 99;
  }
  void bandeiraDaBiblioteca()
  {
    QFETCH(QString, codigo);
    QFETCH(int, esperada);
    fApoio.Roteiro({QStringLiteral("bandeira=") + codigo});
    TDPOS d;
    QVERIFY(d.EfetuaTransacao(Credito(Currency::FromInt(10), toAV, 1)));
    QCOMPARE(d.GetDadosNFCe().Bandeira, esperada);
  }

  void tabelaDeRedes()
  {
    TDPOS d;
    QCOMPARE(d.TabelaRedesAut().size(), 129);
    QVERIFY(d.TabelaRedesAut().contains(QStringLiteral("00RV=95 Comunix Visa")));
    QCOMPARE(d.TabelaRedesAut().first(), QStringLiteral("0001=Cielo"));
    QCOMPARE(d.TabelaRedesAut().last(), QStringLiteral("0136=Sipag"));
  }

  void impressaoPorNumeroEPdv()
  {
    QFile f(QDir(fApoio.PastaCupons()).filePath(QStringLiteral("000123.002")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("LINHA 1\r\n\r\nLINHA 3\r\n");
    f.close();
    TDPOS d;
    QCOMPARE(d.GetImpressao(QStringLiteral("123")),
             (QStringList{QStringLiteral("LINHA 1"), QString(), QStringLiteral("LINHA 3")}));
    QCOMPARE(d.GetImpressao(QStringLiteral("124")), QStringList());
  }

  void codigoCincoContaComoEfetuada()
  {
    fApoio.Roteiro({QStringLiteral("retorno.TransacaoCartaoCreditoCompleta=5")});
    TDPOS d;
    QVERIFY(d.EfetuaTransacao(Credito(Currency::FromInt(10), toAV, 1)));
    QCOMPARE(d.GetTransacoesEfetuadas().Count(), 1);
  }

  void codigoOnze()
  {
    fApoio.Roteiro({QStringLiteral("retorno.TransacaoCartaoCreditoCompleta=11"),
                    QStringLiteral("retorno.TransacaoCartaoDebitoCompleta=11")});
    TDPOS d;
    // Credit checks the code and lets the error pass unchanged.
    QCOMPARE(Mensagem([&] { d.EfetuaTransacao(Credito(Currency::FromInt(10), toAV, 1)); }),
             QStringLiteral("Transação não efetuada."));
    // Debit does not check it: not made, no error.
    TTransacao t = Credito(Currency::FromInt(10), toAV, 1);
    t.Tipo = ttDebito;
    QVERIFY(!d.EfetuaTransacao(t));
    QCOMPARE(d.GetTransacoesEfetuadas().Count(), 0);
  }

  void confirmacaoPorTipo()
  {
    TDPOS d;
    QVERIFY(d.Confirmacao(ttCredito, QStringLiteral("123")));
    QVERIFY(d.Confirmacao(ttDebito, QStringLiteral("124")));
    QVERIFY(!d.Confirmacao(ttPrivateLabel, QStringLiteral("125")));
    QCOMPARE(fApoio.Chamadas().mid(0), (QStringList{QStringLiteral("ConfirmaCartaoCredito|123   "),
                                                   QStringLiteral("ConfirmaCartaoDebito|124   ")}));
  }

  void cancelamentoEReimpressao()
  {
    fApoio.Roteiro({QStringLiteral("controle.cancelamento=000777")});
    QFile f(QDir(fApoio.PastaCupons()).filePath(QStringLiteral("000777.002")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("CANCELAMENTO\n");
    f.close();
    TDPOS d;
    QVERIFY(d.CancelamentoPagamento(QStringLiteral("123")));
    QCOMPARE(d.GetNumControle(), QStringLiteral("000777"));
    QCOMPARE(d.TipoImpressao(), tiCancelamento);
    QCOMPARE(d.GetImpressao(QString()), QStringList{QStringLiteral("CANCELAMENTO")});
    QCOMPARE(fApoio.Chamadas(QStringLiteral("ConfirmaCartao")), QStringList{QStringLiteral("ConfirmaCartao|000777")});

    QVERIFY(d.ReimpressaoCupom());
    QCOMPARE(d.TipoImpressao(), tiReimpressao);
    QCOMPARE(d.GetImpressao(QString()), QStringList{QStringLiteral("REIMPRESSAO")});
  }

  void semBiblioteca()
  {
    QFile::remove(fApoio.Arquivo(QStringLiteral("libDPOSDRV.so")));
    TDPOS d;
    QVERIFY(!d.EfetuaTransacao(Credito(Currency::FromInt(10), toAV, 1)));
    QVERIFY(d.InicializaDia());
    QVERIFY(d.FinalizaDia());
    QCOMPARE(Mensagem([&] { d.Confirmacao(ttCredito, QStringLiteral("123")); }),
             QStringLiteral("TDPOS.Confirmacao\rTransação não efetuada."));
    QCOMPARE(Mensagem([&] { d.FinalizaTransacao(); }), QStringLiteral("TDPOS.FinalizaTransacao\rTransação não efetuada."));
    QCOMPARE(d.GetTransacoesEfetuadas().Count(), 0);
  }

  void exportacaoAusente()
  {
    fApoio.InstalarBiblioteca(QStringLiteral("parcial"));
    fApoio.Roteiro({QStringLiteral("controle=000042")});
    TDPOS d;
    // Without the log export the transaction is still made, its card data blank.
    QVERIFY(d.EfetuaTransacao(Credito(Currency::FromInt(10), toAV, 1)));
    QCOMPARE(d.GetDesconto(), Currency());
    QCOMPARE(d.GetDadosNFCe().UltimosQuatroDigitos, QStringLiteral("0000"));
    QCOMPARE(d.GetDadosNFCe().Bandeira, 99);
    // A missing confirmation export counts as "not carried out".
    QCOMPARE(Mensagem([&] { d.Confirmacao(ttCredito, QStringLiteral("000042")); }),
             QStringLiteral("TDPOS.Confirmacao\rTransação não efetuada."));
    QVERIFY(d.Confirmacao(ttDebito, QStringLiteral("000042")));
  }
};
VZ_TEST(TestDPOS)

#include "tst_DPOS.moc"
