// The VFP-e requests of the SAT driver, through the integrator exchange and a folder peer that
// plays the fiscal validator.
#include "fiscal/sat/SatIntegrador.h"
#include "sat/ApoioSAT.h"
#include "sat/PeerIntegrador.h"
#include "support/VzTest.h"

#include <QTest>

using namespace sat;

// Sends the VFP-e payment requests of the SAT driver through the integrator folders and checks
// both the parameters that leave and the way answers are read. The driver comes from the
// device-library support, while a PeerIntegrador on the configured folders plays the validator.
// Methods return true or false and write their text to the msg argument, and the parsed details
// stay in GetRespVPFE. Brand names and numbers are turned into type codes by BandeiraParaTipo,
// which has its own table of cases.
class TestVFPe : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;

  TSat *Driver()
  {
    // The requests go through the exchange whichever driver is configured.
    TSat *s = fApoio.DriverBiblioteca();
    // A request with no peer to answer it waits for this whole limit, so it is kept at half a
    // second.
    s->TimeOutIntegradorMs = 500;
    return s;
  }

private slots:
  void init() { fApoio.Preparar(); }
  void cleanup() { fApoio.Encerrar(); }

  // Numbers and names are both accepted, and names in either case. The number 3 passes through,
  // while 0, 12 and unknown names become 99. "VISA ELO" gives 1 and not the 6 of Elo, so Visa wins
  // when both names appear.
  void bandeiraParaTipo_data()
  {
    QTest::addColumn<QString>("bandeira");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("número 3") << "3" << "3";
    QTest::newRow("número 12") << "12" << "99";
    QTest::newRow("número 0") << "0" << "99";
    QTest::newRow("master card") << "master card" << "2";
    QTest::newRow("VISA ELO") << "VISA ELO" << "1";
    QTest::newRow("Elo") << "Elo" << "6";
    QTest::newRow("Hipercard") << "hipercard" << "7";
    QTest::newRow("desconhecida") << "Banricompras" << "99";
  }
  void bandeiraParaTipo()
  {
    QFETCH(QString, bandeira);
    QFETCH(QString, tipo);
    QCOMPARE(TSat::BandeiraParaTipo(bandeira), tipo);
  }

  // The answer consists of named fields. IDPagamento and Mensagem must end up in the stored
  // response, and the message in msg as well.
  void enviarPagamento()
  {
    TSat *s = Driver();
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput, [](const PedidoIntegrador &) {
      RespostaPeer r;
      r.Campos[QStringLiteral("IDPagamento")] = QStringLiteral("4521");
      r.Campos[QStringLiteral("Mensagem")] = QStringLiteral("Pagamento registrado");
      return r;
    });
    QString msg;
    QVERIFY(s->EnviarPagamento("REQ-1", "POS-9", "EST-3", 12.5, 30.25, msg));
    QCOMPARE(msg, QStringLiteral("Pagamento registrado"));
    QCOMPARE(s->GetRespVPFE()->IdPagamento, QStringLiteral("4521"));
    QCOMPARE(s->GetRespVPFE()->MensagemRetorno, msg);
    // This refers to an entry inside the peer's list, so no further request may be made while it
    // is in use, as adding one could move the entries.
    const PedidoIntegrador &p = peer.Pedidos.first();
    QCOMPARE(p.Componente, QStringLiteral("VFP-e"));
    QCOMPARE(p.Metodo, QStringLiteral("EnviarPagamento"));
    QCOMPARE(p.Parametros.value(QStringLiteral("chaveAcessoValidador")), QStringLiteral("chave-validador"));
    QCOMPARE(p.Parametros.value(QStringLiteral("ChaveRequisicao")), QStringLiteral("REQ-1"));
    QCOMPARE(p.Parametros.value(QStringLiteral("SerialPOS")), QStringLiteral("POS-9"));
    QCOMPARE(p.Parametros.value(QStringLiteral("Estabelecimento")), QStringLiteral("EST-3"));
    QCOMPARE(p.Parametros.value(QStringLiteral("CNPJ")), QStringLiteral("14200166000166"));
    // The amount is sent with a decimal point and two places, not with the comma used in Brazilian
    // text.
    QCOMPARE(p.Parametros.value(QStringLiteral("ValorTotalVenda")), QStringLiteral("30.25"));
    QCOMPARE(p.Parametros.value(QStringLiteral("OrigemPagamento")), QStringLiteral("Mesa 999"));
    QCOMPARE(p.Parametros.value(QStringLiteral("CodigoMoeda")), QStringLiteral("BRL"));
  }

  // Approval needs the code AP and a real authorisation. The second row has AP, but its
  // authorisation text tells of a missing queue item, so the result must be false.
  void verificarStatus_data()
  {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("autorizacao");
    QTest::addColumn<bool>("resultado");
    QTest::newRow("AP") << "AP" << "123456" << true;
    QTest::newRow("AP com queue item") << "AP" << "queue item not found" << false;
    QTest::newRow("recusado") << "ER" << "123456" << false;
  }
  void verificarStatus()
  {
    QFETCH(QString, codigo);
    QFETCH(QString, autorizacao);
    QFETCH(bool, resultado);
    TSat *s = Driver();
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput, [&](const PedidoIntegrador &) {
      RespostaPeer r;
      r.Codigo = codigo;
      r.Campos[QStringLiteral("CodigoAutorizacao")] = autorizacao;
      r.Campos[QStringLiteral("Tipo")] = QStringLiteral("Mastercard");
      r.Campos[QStringLiteral("UltimosQuatroDigitos")] = QStringLiteral("42");
      r.Campos[QStringLiteral("Parcelas")] = QStringLiteral("3");
      r.Campos[QStringLiteral("ValorPagamento")] = QStringLiteral("30.25");
      return r;
    });
    QString msg;
    QCOMPARE(s->VerificarStatusValidador(QStringLiteral("4521"), msg), resultado);
    // The authorisation text is handed back in msg in the refused rows too, so a filled msg is no
    // sign of approval.
    QCOMPARE(msg, autorizacao);
    const TRespVPFE *r = s->GetRespVPFE();
    // The peer sent the name Mastercard, and the response holds the type code 2.
    QCOMPARE(r->TipoPagamento, QStringLiteral("2"));
    // The peer sent 42. The value is padded on the left to four digits, so card digits lost as
    // leading zeros are restored.
    QCOMPARE(r->UltimosQuatroDigitos, QStringLiteral("0042"));
    QCOMPARE(r->NumParcelas, 3);
    QCOMPARE(r->ValorPagamento, Currency::Parse(QStringLiteral("30.25")));
    // The answer had no IDPagamento field, so the stored value is empty.
    QCOMPARE(r->IdPagamento, QString());
    QCOMPARE(peer.Pedidos.first().Parametros.value(QStringLiteral("IDFila")), QStringLiteral("4521"));
  }

  // The number of instalments and the queue numbers arrive as text but must be whole numbers. The
  // expected message joins a prefix for the operation, a carriage return and the reason.
  void textosNaoNumericos_data()
  {
    QTest::addColumn<int>("operacao");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("parcelas") << 0 << "Erro enviar status.\r'duas' não é um valor inteiro válido.";
    QTest::newRow("fila do status") << 1 << "Erro verificar status.\r'A1' não é um valor inteiro válido.";
    QTest::newRow("fila da resposta fiscal") << 2 << "Erro resposta fiscal.\r'A1' não é um valor inteiro válido.";
  }
  void textosNaoNumericos()
  {
    QFETCH(int, operacao);
    QFETCH(QString, mensagem);
    TSat *s = Driver();
    // This peer would answer whatever it got, so the empty Pedidos at the end proves that the text
    // was refused before a request was written.
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput,
                        [](const PedidoIntegrador &) { return RespostaPeer{}; });
    // Both variables start with values the calls must replace; otherwise a method that left them
    // alone could pass unnoticed.
    QString msg = QStringLiteral("antes");
    bool r = true;
    if (operacao == 0)
      r = s->EnviarStatusValidador(QStringLiteral("4521"), QStringLiteral("AUT"), QStringLiteral("123456"),
                                   QStringLiteral("FULANO"), QStringLiteral("12/30"), QStringLiteral("BANCO"),
                                   QStringLiteral("duas"), QStringLiteral("PG"), 10.0, QStringLiteral("1"),
                                   QStringLiteral("1234"), msg);
    else if (operacao == 1)
      r = s->VerificarStatusValidador(QStringLiteral("A1"), msg);
    else
      r = s->RespostaFiscal(QStringLiteral("A1"), QStringLiteral("CFe1"), QStringLiteral("1"), QStringLiteral("2"),
                            QStringLiteral("VISA"), QStringLiteral("REDE"), QStringLiteral("extrato"),
                            QStringLiteral("10"), msg);
    QVERIFY(!r);
    QCOMPARE(msg, mensagem);
    QVERIFY(peer.Pedidos.isEmpty());
  }

  // The answer here is a single value, not a set of named fields, and it becomes the message.
  void respostaFiscal()
  {
    TSat *s = Driver();
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput, [](const PedidoIntegrador &) {
      RespostaPeer r;
      r.Valor = QStringLiteral("Resposta fiscal registrada");
      return r;
    });
    QString msg;
    QVERIFY(s->RespostaFiscal(QStringLiteral("4521"), QStringLiteral("CFe35"), QStringLiteral("99"), QStringLiteral("77"),
                              QStringLiteral("2"), QStringLiteral("REDE"), QStringLiteral("texto <do> cupom"),
                              QStringLiteral("123"), msg));
    QCOMPARE(msg, QStringLiteral("Resposta fiscal registrada"));
    // The receipt text may hold angle brackets, as "<do>" does here. The CDATA section lets it
    // travel inside XML without being read as markup.
    QCOMPARE(peer.Pedidos.first().Parametros.value(QStringLiteral("ImpressaoFiscal")),
             QStringLiteral("<![CDATA[texto <do> cupom]]>"));
  }

  void semValidador()
  {
    TSat *s = Driver();
    QString msg;
    // With no peer on the folders the request times out. The result is false and msg comes back
    // empty, so the return value is the sign of failure here.
    QVERIFY(!s->EnviarPagamento("REQ", "POS", "EST", 1, 1, msg));
    QCOMPARE(msg, QString());
    QVERIFY(fApoio.Arquivos(fApoio.Config().DirInput).isEmpty()); // the unanswered request is taken back
  }
};
VZ_TEST(TestVFPe)

#include "tst_VFPe.moc"
