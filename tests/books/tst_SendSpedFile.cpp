/*
 * Sends an archive with SendSpedFile to a local TLS server and checks the requests, the message
 * boxes and the TReturnBoolean. The first request asks the service for an upload address; the
 * second posts the encrypted CNPJ, the encrypted period and the archive to it. The service's
 * address comes from the database setting if there is one, else from the installation's
 * configuration. Each test queues its replies in request order before the call. Unlike SendFile,
 * failures here end in the result's message and not in an exception.
 */
#include "books/ApoioEnvio.h"
#include "books/CertificadosTeste.h"
#include "books/Envio.h"
#include "books/ServidorHttpTeste.h"
#include "data/EmpresaAtual.h"
#include "core/Cifra.h"
#include "foundation/Configuracoes.h"
#include "support/ApoioDados.h"
#include "support/ApoioErros.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The two-step upload of the fiscal archives to the export web service.
class TestSendSpedFile : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  // The connection handed to SendSpedFile. The second one, fOutra, prepares the settings and
  // probes from outside whether fCon still holds a lock.
  QSqlDatabase fCon;
  QSqlDatabase fOutra;
  ServidorHttpTeste *fServidor = nullptr;
  QString fArquivo;
  CertificadosTeste fCertificados;
  // The process-wide TLS configuration as it was before the test authority was added, put back in
  // cleanupTestCase.
  QSslConfiguration fSslOriginal;

  // The first step answers with the upload address on the same server.
  void EnderecoDeEnvio() { fServidor->Enfileirar(200, fServidor->Endereco(QStringLiteral("/recebe.php?t=9")).toUtf8() + "\r\n"); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    // The space after \x04 ends the hex escape; directly followed by "arquivo" it would take the
    // letter a as another digit.
    fArquivo = GravarArquivoTeste(fHome.path(), QStringLiteral("SPED_052026.rar"), "PK\x03\x04 arquivo");
    // SendSpedFile takes no CNPJ argument: it reads this one from the current company and sends it
    // as p1.
    Empresa().CNPJ = QStringLiteral("12345678000195");
    // The archive travels over HTTPS only: the stand-in's authority is trusted as a public one.
    QVERIFY2(fCertificados.Gerar(), qPrintable(fCertificados.Erro()));
    fSslOriginal = QSslConfiguration::defaultConfiguration();
    QSslConfiguration ssl = fSslOriginal;
    ssl.addCaCertificates(fCertificados.ArquivoCA());
    // Connections opened from here on accept certificates signed by the test authority, so this
    // must happen before the first upload.
    QSslConfiguration::setDefaultConfiguration(ssl);
  }
  void cleanupTestCase()
  {
    QSslConfiguration::setDefaultConfiguration(fSslOriginal);
    // cleanupTestCase runs even when initTestCase was skipped, and then the connections were never
    // opened.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void init()
  {
    fServidor = new ServidorHttpTeste(this);
    // The certificate is issued by the authority added to the default configuration above; with
    // any other the handshake would fail.
    QVERIFY(fServidor->IniciarTls(fCertificados.CertificadoServidor(), fCertificados.ChaveServidor()));
    EscreverConfigEnvio(QStringLiteral("ServicoExportacao"), fServidor->Endereco(QStringLiteral("/services.php")));
    // Key 17 and mode 4 are repeated in the calls to Criptografar and Descriptografar that check
    // p1 and p2; change them together.
    EscreverConfigEnvio(QStringLiteral("ChaveCifra"), QStringLiteral("17"));
    EscreverConfigEnvio(QStringLiteral("ModoCifra"), QStringLiteral("4"));
    // A URL stored by enderecoDaConfiguracao would take precedence over the installation's address
    // and send later tests to a server already gone.
    QVERIFY(Executar(fOutra, QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'INFOGERAL' AND chave = 'URL'")));
    // The delete is made on fOutra, so it has to be committed before fCon can see it.
    QVERIFY(Executar(fOutra, QStringLiteral("COMMIT")));
    DefinirTempoLimiteEnvio(0);
  }
  void cleanup()
  {
    delete fServidor;
    fServidor = nullptr;
  }

  // Both steps with their fields and headers; the settings' read is over before the network.
  void enviaEmDuasEtapas()
  {
    DialogosRoteiro::Guarda op;
    // The address is queued with a line break at its end, which has to be trimmed before the
    // second request can use it.
    EnderecoDeEnvio();
    fServidor->Enfileirar(200, "OK arquivo recebido");
    QString travaOutra;
    // Runs when a request arrives, while SendSpedFile is still waiting for the reply. Asking for a
    // write lock on the settings table from the other connection fails if fCon still has a
    // transaction open on it.
    fServidor->AoReceber = [&](const ServidorHttpTeste::Requisicao &) {
      // Only the first request is probed; the result is already filled in when the second one
      // arrives.
      if (!travaOutra.isEmpty())
        return;
      QSqlQuery q(fOutra);
      // One second is enough to detect a held lock; the server's default wait would block the test
      // for far longer.
      q.exec(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
      travaOutra = q.exec(QStringLiteral("LOCK TABLES configuracoes WRITE")) ? QStringLiteral("livre") : q.lastError().text();
      // Releases the table again, or later reads of the settings on fCon would wait for this
      // session.
      q.exec(QStringLiteral("UNLOCK TABLES"));
    };
    const TReturnBoolean r = SendSpedFile(fArquivo, QStringLiteral("05/2026"), fCon);
    QCOMPARE(r.Mensage, QString());
    QCOMPARE(r.HasError, false);
    QCOMPARE(r.Value, true);
    QCOMPARE(travaOutra, QStringLiteral("livre"));
    QCOMPARE(op->Chamadas().size(), 0);
    QCOMPARE(fServidor->Requisicoes.size(), 2);
    for (const auto &req : fServidor->Requisicoes) {
      QCOMPARE(req.metodo, QByteArray("POST"));
      QVERIFY(req.cabecalhos.value("content-type").startsWith("multipart/form-data; boundary="));
      QCOMPARE(req.cabecalhos.value("accept"), QByteArray("text/html, */*"));
      QCOMPARE(req.cabecalhos.value("user-agent"),
               QByteArray("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:25.0) Gecko/20100101 Firefox/25.0"));
    }
    const auto &primeira = fServidor->Requisicoes.at(0);
    QCOMPARE(primeira.caminho, QByteArray("/services.php"));
    // The first step carries just the service name; the CNPJ and the archive are held back until
    // the upload address is known.
    QCOMPARE(primeira.partes.keys(), QStringList{QStringLiteral("serv")});
    QCOMPARE(primeira.partes.value(QStringLiteral("serv")).conteudo, QByteArray("enviosped"));
    const auto &segunda = fServidor->Requisicoes.at(1);
    QCOMPARE(segunda.caminho, QByteArray("/recebe.php?t=9"));
    QCOMPARE(segunda.partes.keys(), (QStringList{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")}));
    const QByteArray p1 = segunda.partes.value(QStringLiteral("p1")).conteudo;
    const QByteArray p2 = segunda.partes.value(QStringLiteral("p2")).conteudo;
    QCOMPARE(p1, Criptografar(QStringLiteral("12345678000195"), 17, 4).toUtf8());
    // Guards against a cipher that returns its input unchanged, which the round trip below would
    // not notice.
    QVERIFY(p1 != "12345678000195");
    QCOMPARE(Descriptografar(QString::fromUtf8(p1), 17, 4), QStringLiteral("12345678000195"));
    QCOMPARE(Descriptografar(QString::fromUtf8(p2), 17, 4), QStringLiteral("05/2026"));
    const auto p3 = segunda.partes.value(QStringLiteral("p3"));
    QCOMPARE(p3.nomeArquivo, QStringLiteral("SPED_052026.rar"));
    QCOMPARE(p3.tipo, QByteArray("text/plain"));
    QCOMPARE(p3.conteudo, QByteArray("PK\x03\x04 arquivo"));
  }

  // The setting InfoGeral/url of the database takes the place of the installation's address.
  void enderecoDaConfiguracao()
  {
    DialogosRoteiro::Guarda op;
    SetConfig(QStringLiteral("InfoGeral"), QStringLiteral("url"), fServidor->Endereco(QStringLiteral("/outro.php")), fOutra, true);
    // Nothing is expected to listen on port 1, so the upload can succeed only if the database
    // setting wins.
    EscreverConfigEnvio(QStringLiteral("ServicoExportacao"), QStringLiteral("http://127.0.0.1:1/services.php"));
    EnderecoDeEnvio();
    fServidor->Enfileirar(200, "OK");
    const TReturnBoolean r = SendSpedFile(fArquivo, QStringLiteral("05/2026"), fCon);
    QCOMPARE(r.HasError, false);
    QCOMPARE(fServidor->Requisicoes.first().caminho, QByteArray("/outro.php"));
  }

  // Tries, replies and failures of both steps.
  void etapas_data()
  {
    // Besides those, "URL" and "HTTP" stand for addresses of the running server. They are resolved
    // in etapas because this function runs before init, when no server exists yet.
    QTest::addColumn<QStringList>("roteiro"); // per request: "status:body", "fechar" or "calar"
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("requisicoes");
    QTest::addColumn<int>("caixas");
    // Each step gets three tries. An empty reply uses up a try without showing a message box.
    QTest::newRow("first step empty three times: no second request")
        << QStringList{"200:", "200:", "200:"} << true << "Não foi possível obter a URL para envio do arquivo." << 3 << 0;
    // The error status and the dropped connection show one box each, hence 2. The third try
    // succeeds and the upload makes the fourth request.
    QTest::newRow("first step fails twice, then answers")
        << QStringList{"500:erro interno", "fechar", "URL", "200:OK"} << false << "" << 4 << 2;
    QTest::newRow("first step times out three times")
        << QStringList{"calar", "calar", "calar"} << true << "Não foi possível obter a URL para envio do arquivo." << 3 << 3;
    // A reply with text ends the step even when it is a refusal: there is no further try, and the
    // server's text becomes the message.
    QTest::newRow("second step refuses the file")
        << QStringList{"URL", "200:ERRO: arquivo invalido"} << true << "ERRO: arquivo invalido" << 2 << 0;
    // One request for the address and three for the upload make 4. Only the 503 shows a box; the
    // two empty replies do not.
    QTest::newRow("second step silent three times")
        << QStringList{"URL", "200:", "503:fora do ar", "200:"} << true
        << "Não foi possível enviar o arquivo, servidor não responde." << 4 << 1;
    QTest::newRow("second step answers on the third try")
        << QStringList{"URL", "200:", "200:", "200:gravado"} << false << "" << 4 << 0;
    // The archive goes only over HTTPS to the service's own host: any other address is refused
    // at once, without a try.
    const auto recusado = [](const QString &endereco) -> QString {
      return QStringLiteral("O serviço de envio indicou um endereço não permitido para o arquivo: \"") + endereco +
             QStringLiteral("\". O arquivo só é enviado por HTTPS a 127.0.0.1.");
    };
    // The second reply in this and the next rows is there to be left unused: a count of 1 proves
    // that the archive was not sent.
    QTest::newRow("upload address not on the web")
        << QStringList{"200:file:///etc/passwd", "200:OK"} << true << recusado(QStringLiteral("file:///etc/passwd")) << 1 << 0;
    QTest::newRow("upload address on another host")
        << QStringList{"200:https://coleta.exemplo.com/recebe.php", "200:OK"} << true
        << recusado(QStringLiteral("https://coleta.exemplo.com/recebe.php")) << 1 << 0;
    // The host must be compared whole; a test of the beginning alone would accept this name.
    QTest::newRow("upload address whose name only begins with the host")
        << QStringList{"200:https://127.0.0.1.exemplo.com/recebe.php", "200:OK"} << true
        << recusado(QStringLiteral("https://127.0.0.1.exemplo.com/recebe.php")) << 1 << 0;
    QTest::newRow("upload address without TLS")
        << QStringList{"HTTP", "200:OK"} << true << recusado(QStringLiteral("HTTP")) << 1 << 0;
  }
  void etapas()
  {
    QFETCH(QStringList, roteiro);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    QFETCH(int, requisicoes);
    QFETCH(int, caixas);
    // Keeps the rows with "calar" short, as one of them waits out the limit three times.
    DefinirTempoLimiteEnvio(300);
    for (const QString &passo : roteiro) {
      if (passo == u"URL")
        EnderecoDeEnvio();
      else if (passo == u"HTTP")
        fServidor->Enfileirar(200, fServidor->Endereco(QStringLiteral("/recebe.php")).replace(u"https:"_s, u"http:"_s).toUtf8());
      else if (passo == u"fechar")
        fServidor->EnfileirarModo(ServidorHttpTeste::Modo::Fechar);
      else if (passo == u"calar")
        fServidor->EnfileirarModo(ServidorHttpTeste::Modo::Calar);
      else
        fServidor->Enfileirar(passo.section(u':', 0, 0).toInt(), passo.section(u':', 1).toUtf8());
    }
    // The message quotes the refused address with its port, which is known only now, so the word
    // HTTP in the expected text is replaced here.
    if (mensagem.endsWith(u"\"HTTP\". O arquivo só é enviado por HTTPS a 127.0.0.1."_s))
      mensagem.replace(u"\"HTTP\""_s, u'"' + fServidor->Endereco(QStringLiteral("/recebe.php")).replace(u"https:"_s, u"http:"_s) + u'"');
    DialogosRoteiro::Guarda op;
    const TReturnBoolean r = SendSpedFile(fArquivo, QStringLiteral("05/2026"), fCon);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Value, !erro);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(fServidor->Requisicoes.size(), requisicoes);
    // Boxes count failed tries, not the final outcome: a run that succeeds may have shown some.
    QCOMPARE(op->Chamadas(QStringLiteral("Mensagem")).size(), caixas);
    for (const auto &c : op->Chamadas(QStringLiteral("Mensagem"))) {
      QCOMPARE(c.titulo, QStringLiteral("Envio de arquivo"));
      QVERIFY(!c.texto.isEmpty());
    }
  }

  // Failures before the network end in the result's message; nothing is sent.
  void falhasAntesDoEnvio_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("no cipher key in the installation")
        << "chave" << "Error SendSpedFile: A cifra do envio não está configurada: informe ChaveCifra e ModoCifra";
    // Mode 12 is outside the accepted range and is reported like a missing setting, not replaced
    // by a default.
    QTest::newRow("cipher row out of range")
        << "modo" << "Error SendSpedFile: A cifra do envio não está configurada";
    QTest::newRow("missing archive") << "arquivo" << "Error SendSpedFile: Não foi possível ler o arquivo ";
    QTest::newRow("address not on the web")
        << "endereco" << "Error SendSpedFile: Endereço de envio inválido: \"ftp://127.0.0.1/services.php\".";
  }
  void falhasAntesDoEnvio()
  {
    QFETCH(QString, caso);
    QFETCH(QString, inicio);
    QString arquivo = fArquivo;
    if (caso == u"chave")
      EscreverConfigEnvio(QStringLiteral("ChaveCifra"), QString());
    else if (caso == u"modo")
      EscreverConfigEnvio(QStringLiteral("ModoCifra"), QStringLiteral("12"));
    else if (caso == u"arquivo")
      arquivo = fHome.path() + QStringLiteral("/nao-existe.rar");
    else
      EscreverConfigEnvio(QStringLiteral("ServicoExportacao"), QStringLiteral("ftp://127.0.0.1/services.php"));
    DialogosRoteiro::Guarda op;
    TReturnBoolean r;
    // Starts as true so that the false checked below must come from SendSpedFile itself.
    r.Value = true;
    // The empty text means that no exception left the call.
    QCOMPARE(Erro([&] { r = SendSpedFile(arquivo, QStringLiteral("05/2026"), fCon); }), QString());
    QCOMPARE(r.HasError, true);
    QCOMPARE(r.Value, false);
    QVERIFY2(r.Mensage.startsWith(inicio), qPrintable(r.Mensage));
    // Holds for the missing archive too, so the file is read before the service is asked for an
    // address.
    QCOMPARE(fServidor->Requisicoes.size(), 0);
  }

  // A lost database connection ends in the result's message too.
  void conexaoPerdida()
  {
    DialogosRoteiro::Guarda op;
    // A connection of its own is closed here, because fCon is shared by the other tests.
    QSqlDatabase fechada = AbrirConexao(fDb.Parametros());
    fechada.close();
    const TReturnBoolean r = SendSpedFile(fArquivo, QStringLiteral("05/2026"), fechada);
    QCOMPARE(r.HasError, true);
    // The text names GetConfig: the call fails on reading the address setting, before any request.
    QVERIFY2(r.Mensage.startsWith(QStringLiteral("Error SendSpedFile: Erro GetConfig.")), qPrintable(r.Mensage));
    QCOMPARE(fServidor->Requisicoes.size(), 0);
    FecharConexao(fechada);
  }
};
VZ_TEST(TestSendSpedFile)

#include "tst_SendSpedFile.moc"
