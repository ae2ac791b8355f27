// The integrator driver over a folder peer that plays the fiscal integrator.
#include "fiscal/sat/SatIntegrador.h"
#include "platform/fiscaldev/DocumentoCFe.h"
#include "platform/fiscaldev/TrocaIntegrador.h"
#include "sat/ApoioSAT.h"
#include "sat/PeerIntegrador.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace sat;

namespace {

// Drives the integrator driver, and the NFC-e transport that uses the same exchange, by trading
// request and answer files with a peer that plays the integrator. The peer is given the input and
// output folders and a function that turns a PedidoIntegrador into a RespostaPeer, and it keeps
// the requests in Pedidos for checking. Tests that send through the driver configure it and call
// Iniciar before creating the peer, because Iniciar clears XML files from those folders. The key
// below is shared by the reply and by the checks on the sale.
const QString kIdIntegrador = QStringLiteral("CFe35260114200166000166599000040190001230000008");

// The authorised CF-e the peer hands back for a sale.
QString CFeAutorizadoPeer(const QString &dadosVenda)
{
  // The sale's own XML is the base, so the reply carries the same items and payments with the
  // authorisation data added.
  QString xml = dadosVenda;
  // The space after the tag name restricts the match to an opening tag that has attributes, and
  // the key goes in as the first of them.
  xml.replace(QStringLiteral("<infCFe "), QStringLiteral("<infCFe Id=\"") + kIdIntegrador + QStringLiteral("\" "));
  // The number, date, time and serial number go in at the end of the ide group. The sale test
  // later expects these values in its TSATDto.
  xml.replace(QStringLiteral("</ide>"), QStringLiteral("<nCFe>000123</nCFe><dEmi>20260115</dEmi><hEmi>101112</hEmi>"
                                                       "<nserieSAT>230000123</nserieSAT></ide>"));
  return xml;
}

} // namespace

// One ApoioSAT serves the whole class and is prepared again around each test. The stored session
// number starts at 300, so the first command goes out as 301.
class TestSatIntegrador : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;

  // The 500 ms limit keeps the tests with a silent peer short. Taking the configuration as an
  // argument lets a test change a folder before the driver sees it.
  TSat *Driver(TConfigSat c)
  {
    TSat *s = TSatIntegrador::GetInstance();
    s->TimeOutIntegradorMs = 500;
    s->SetConfigSat(&c);
    return s;
  }
  TSat *Driver() { return Driver(fApoio.Config()); }

private slots:
  void init() { fApoio.Preparar(QStringLiteral("[SAT]\nNumeroSessao=300\n")); }
  void cleanup() { fApoio.Encerrar(); }

  // Follows a sale through the folders: the request is written, the peer answers, and the driver
  // fills the DTO, stores the authorised file and removes the files of the exchange.
  void vendaEmitida()
  {
    TSat *s = Driver();
    QVERIFY(s->Iniciar());
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput, [](const PedidoIntegrador &p) {
      RespostaPeer r;
      const QString cfe = CFeAutorizadoPeer(p.Parametros.value(QStringLiteral("dadosVenda")));
      // Counting from zero, field 6 is the document and field 8 its key. The XML travels in
      // base64, whose alphabet has no bar, so its content can't upset the splitting of the reply.
      r.Retorno = p.Parametros.value(QStringLiteral("numeroSessao")) + QStringLiteral("|06000|0000|Emitido com sucesso|||") +
                  QString::fromLatin1(cfe.toUtf8().toBase64()) + QStringLiteral("|20260115101112|") + kIdIntegrador +
                  QStringLiteral("|20.00||");
      return r;
    });
    TSATDto v;
    PreencherVendaExemplo(v);
    QVERIFY(s->EnviarVenda(&v));
    QCOMPARE(peer.Pedidos.size(), 1);
    QCOMPARE(peer.Pedidos.first().Componente, QStringLiteral("MF-e"));
    QCOMPARE(peer.Pedidos.first().Metodo, QStringLiteral("EnviarDadosVenda"));
    QCOMPARE(peer.Pedidos.first().Parametros.value(QStringLiteral("numeroSessao")), QStringLiteral("301"));
    QCOMPARE(peer.Pedidos.first().Parametros.value(QStringLiteral("codigoDeAtivacao")), fApoio.Config().CodigoAtivacao);
    QCOMPARE(v.Chave, kIdIntegrador);
    QCOMPARE(v.NumCFe, 123);
    // The serial number inside the key is 900004019, while the nserieSAT element says 230000123.
    // Expecting the second shows that the value is read from the document and not cut out of the
    // key.
    QCOMPARE(v.NumSerie, qint64(230000123));
    QCOMPARE(v.Data, QDate(2026, 1, 15));
    QCOMPARE(v.Hora, QTime(10, 11, 12));
    const QString aut = fApoio.Pasta() + QStringLiteral("CF-e/Aut/") + vz::Now().toString(QStringLiteral("yyyyMM")) + u'/' +
                        kIdIntegrador + QStringLiteral("-cfe.xml");
    QVERIFY(fApoio.Ler(aut).contains(QStringLiteral("<nserieSAT>230000123</nserieSAT>")));
    QCOMPARE(s->GetResposta().CodigoDeRetorno, 6000);
    QCOMPARE(s->GetResposta().ChaveCFe, kIdIntegrador);
    // The exchange's files are gone from both folders.
    QVERIFY(fApoio.Arquivos(fApoio.Config().DirInput).isEmpty());
    QVERIFY(fApoio.Arquivos(fApoio.Config().DirOutput).isEmpty());
  }

  // A silent integrator makes the sale return false without raising. The loss is reported through
  // GetResposta, with code 0 and a message.
  void semRespostaNaoLevanta()
  {
    DialogosRoteiro::Guarda op;
    TSat *s = Driver();
    QVERIFY(s->Iniciar());
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput, [](const PedidoIntegrador &) {
      RespostaPeer r;
      // The peer still records the request but writes no answer, so the driver waits until its
      // time limit.
      r.Responder = false;
      return r;
    });
    TSATDto v;
    PreencherVendaExemplo(v);
    QVERIFY(!s->EnviarVenda(&v));
    // The sale, one consultation without a question, then the question (answered No).
    QCOMPARE(peer.Pedidos.size(), 2);
    QCOMPARE(peer.Pedidos.at(1).Metodo, QStringLiteral("ConsultarNumeroSessao"));
    // The consultation asks about 301, the session of the sale that got no reply.
    QCOMPARE(peer.Pedidos.at(1).Parametros.value(QStringLiteral("cNumeroDeSessao")), QStringLiteral("301"));
    const auto perguntas = op->Chamadas(QStringLiteral("MensagemTempo"));
    QCOMPARE(perguntas.size(), 1);
    QCOMPARE(perguntas.first().titulo, QStringLiteral("Integrador"));
    QCOMPARE(perguntas.first().texto,
             QStringLiteral("Erro: Sem resposta do Integrador.\rDeseja consultar se cupom foi emitido?"));
    QCOMPARE(s->GetResposta().CodigoDeRetorno, 0);
    QCOMPARE(s->GetResposta().MensagemRetorno, QStringLiteral("Sem resposta do Integrador."));
    // The peer is still silent, so this command times out too and gives its error as text under
    // code 00000.
    QCOMPARE(s->ConsultarSat(), QStringLiteral("00000 Sem resposta do Integrador."));
  }

  // The device-library driver raises for this same refusal. Here the sale returns false and the
  // message is left in the response. No peer is needed, since the refusal comes before a request
  // is written.
  void pagamentoInsuficienteNaoLevanta()
  {
    TSat *s = Driver();
    QVERIFY(s->Iniciar());
    TSATDto v;
    PreencherVendaExemplo(v);
    v.Pagamento.Clear();
    QVERIFY(!s->EnviarVenda(&v));
    QCOMPARE(s->GetResposta().MensagemRetorno, QStringLiteral("Valor pago inferior ao valor da venda"));
    QVERIFY(fApoio.Arquivos(fApoio.Pasta() + QStringLiteral("Integrador")).isEmpty());
    QVERIFY(fApoio.Arquivos(fApoio.Pasta() + QStringLiteral("CF-e")).isEmpty());
  }

  // A status reply needs 28 fields. With 27 the driver gives back an untouched status and raises
  // nothing; with 28 the same data is read.
  void statusDe27CamposVazio()
  {
    TSat *s = Driver();
    QVERIFY(s->Iniciar());
    int campos = 27;
    // The lambda captures campos by reference, so raising it to 28 later changes what this same
    // peer answers.
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput, [&](const PedidoIntegrador &) {
      QStringList f(campos, QStringLiteral("X"));
      f[0] = QStringLiteral("1");
      f[1] = QStringLiteral("10000");
      f[5] = QStringLiteral("900004019");
      f[14] = QStringLiteral("BAIXO");
      f[17] = f[23] = f[24] = QStringLiteral("20260102030405");
      f[25] = f[26] = QStringLiteral("20260102");
      // Index 27 exists only when the list has 28 entries. Writing to it in a list of 27 would be
      // out of range.
      if (campos > 27)
        f[27] = QStringLiteral("9");
      RespostaPeer r;
      r.Retorno = f.join(u'|');
      return r;
    });
    const TSatStatus vazio = s->GetStatusOperacional();
    QCOMPARE(vazio.NumSerie, QString());
    // The reply did say BAIXO, so ALTO here is the value of a status that wasn't filled in.
    QCOMPARE(vazio.NivelBateria, snbALTO);
    campos = 28;
    const TSatStatus cheio = s->GetStatusOperacional();
    QCOMPARE(cheio.NumSerie, QStringLiteral("900004019"));
    QCOMPARE(cheio.NivelBateria, snbBAIXO);
    QCOMPARE(cheio.EstadoOperacao, sepDESBLOQUEADO);
  }

  // The whole field has to be a number: 08000x is not cut down to 8000. The conversion error
  // becomes the text of ConsultarSat under code 00000, and Ativo answers false.
  void inteirosEstritos()
  {
    TSat *s = Driver();
    QVERIFY(s->Iniciar());
    PeerIntegrador peer(fApoio.Config().DirInput, fApoio.Config().DirOutput, [](const PedidoIntegrador &) {
      RespostaPeer r;
      r.Retorno = QStringLiteral("1|08000x|SAT em operação");
      return r;
    });
    QCOMPARE(s->ConsultarSat(), QStringLiteral("00000 TSatIntegradorStatus.RetornoConsultaSAT: \r'08000x' não é um valor inteiro válido."));
    QVERIFY(!s->Ativo());
  }

  // The NFC-e transport shares the folders and the file exchange but needs no driver instance. The
  // peer echoes the acao parameter, which proves that the action reached the request.
  void transporteDaNFCe()
  {
    const TConfigSat c = fApoio.Config();
    bool responder = true;
    PeerIntegrador peer(c.DirInput, c.DirOutput, [&](const PedidoIntegrador &p) {
      RespostaPeer r;
      r.Responder = responder;
      r.Retorno = QStringLiteral("<retorno>") + p.Parametros.value(QStringLiteral("acao")) + QStringLiteral("</retorno>");
      return r;
    });
    cfe::TTransporteIntegrador transporte(c.DirInput, c.DirOutput, 77);
    nfe::TRequisicaoSefaz req;
    req.url = QStringLiteral("https://nfce.sefaz.ce.gov.br/ws");
    req.acao = QStringLiteral("NFeAutorizacao4");
    req.corpo = "<soap/>";
    req.timeOutMs = 500;
    QCOMPARE(transporte.Enviar(req), QByteArray("<retorno>NFeAutorizacao4</retorno>"));
    QCOMPARE(peer.Pedidos.first().Componente, QStringLiteral("NFCE"));
    QCOMPARE(peer.Pedidos.first().Parametros.value(QStringLiteral("dados")), QStringLiteral("<soap/>"));
    responder = false;
    // The transport raises when no reply comes, unlike the driver, so its callers must be ready
    // for an exception.
    QCOMPARE(Erro([&] { transporte.Enviar(req); }), QStringLiteral("Sem resposta do Integrador."));
    // The request that got no answer was taken out of the input folder, so it can't be picked up
    // later.
    QVERIFY(fApoio.Arquivos(c.DirInput).isEmpty());
  }

  // The first start removes the XML files lying directly in the two folders. Files of other types
  // and the contents of subfolders belong to someone else and must stay.
  void iniciarApagaSoOsSeusArquivos()
  {
    const TConfigSat c = fApoio.Config();
    QDir().mkpath(c.DirInput + QStringLiteral("sub"));
    QDir().mkpath(c.DirOutput);
    for (const QString &a : QStringList{c.DirInput + QStringLiteral("velho.xml"), c.DirInput + QStringLiteral("anotacoes.txt"),
                             c.DirInput + QStringLiteral("sub/outro.xml"), c.DirOutput + QStringLiteral("resposta.xml")}) {
      QFile f(a);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TSat *s = Driver(c);
    QVERIFY(s->Iniciar());
    QCOMPARE(fApoio.Arquivos(c.DirInput), (QStringList{QStringLiteral("anotacoes.txt"), QStringLiteral("sub/outro.xml")}));
    QVERIFY(fApoio.Arquivos(c.DirOutput).isEmpty());
    // Started: the folders are left alone.
    QFile novo(c.DirOutput + QStringLiteral("novo.xml"));
    QVERIFY(novo.open(QIODevice::WriteOnly));
    novo.close();
    // A second call on a started driver must not clean again, or it could delete an answer that is
    // waiting to be read.
    QVERIFY(s->Iniciar());
    QVERIFY(novo.exists());
  }

  // Starting deletes files, so a folder that is empty, the root or the program's own is refused.
  // The {home} mark is replaced in the test because the program folder is known only at run time.
  void iniciarRecusaPastasPerigosas_data()
  {
    QTest::addColumn<QString>("pasta");
    QTest::addColumn<QString>("erro");
    QTest::newRow("vazia") << "" << "Pasta do Integrador não informada.";
    QTest::newRow("raiz") << "/" << "Pasta do Integrador inválida: /";
    QTest::newRow("pasta do programa") << "{home}" << "Pasta do Integrador inválida: {home}";
  }
  void iniciarRecusaPastasPerigosas()
  {
    QFETCH(QString, pasta);
    QFETCH(QString, erro);
    pasta.replace(QStringLiteral("{home}"), PastaPrograma());
    erro.replace(QStringLiteral("{home}"), PastaPrograma());
    // An XML file in the program folder is what a cleanup there would delete, so its survival
    // shows that the refusal came before the deletion.
    QFile estranho(PastaPrograma() + QStringLiteral("importante.xml"));
    QVERIFY(estranho.open(QIODevice::WriteOnly));
    estranho.close();
    TConfigSat c = fApoio.Config();
    c.DirInput = pasta;
    TSat *s = Driver(c);
    QCOMPARE(Erro([&] { s->Iniciar(); }), erro);
    // A refused start must leave the integrator marked as not active.
    QVERIFY(!static_cast<TSat *>(s)->IntegradorAtivo());
    QVERIFY(estranho.exists());
  }
};
VZ_TEST(TestSatIntegrador)

#include "tst_SatIntegrador.moc"
