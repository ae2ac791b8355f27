/*
 * Uploads a small file with SendFile to a local HTTP server and checks both the request received
 * and the result returned. Replies must be queued before the call, since the server hands them out
 * in order as requests arrive. Any HTTP answer ends in a TReturnString, with HasError set when the
 * status or the body is no good. Failures without an answer, such as a dropped connection or an
 * unreadable file, are thrown as Exception instead.
 */
#include "books/ApoioEnvio.h"
#include "books/Envio.h"
#include "books/ServidorHttpTeste.h"
#include "support/ApoioErros.h"
#include "support/VzTest.h"

#include <QTemporaryDir>
#include <QTest>

// The plain file upload that answers with the file's public address.
class TestSendFile : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  // Null between tests, and also after the "porta" case deletes the server itself, so that cleanup
  // does not delete it twice.
  ServidorHttpTeste *fServidor = nullptr;
  QString fArquivo;

private slots:
  void initTestCase()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    // The space in the name and the line break and control bytes in the content show that the
    // upload alters neither.
    fArquivo = GravarArquivoTeste(fHome.path(), QStringLiteral("fechamento caixa.pdf"), "%PDF-1.4 conteudo\r\n\x01\x02");
    QVERIFY(!fArquivo.isEmpty());
  }
  void init()
  {
    fServidor = new ServidorHttpTeste(this);
    // The server must be running before its address goes into the setting that SendFile reads.
    QVERIFY(fServidor->Iniciar());
    EscreverConfigEnvio(QStringLiteral("ServidorArquivos"), fServidor->Endereco());
    // Undoes the limit of 300 set by the "calar" case, which would otherwise carry over to the
    // tests after it.
    DefinirTempoLimiteEnvio(0);
  }
  void cleanup()
  {
    delete fServidor;
    fServidor = nullptr;
  }

  // The request carries the file in the part "file" with the Part's headers.
  void enviaArquivoEDevolveEndereco()
  {
    // JSON may escape a slash as \/, and the value returned must have plain slashes.
    fServidor->Enfileirar(200, "{\"url\":\"https:\\/\\/arquivos.exemplo\\/a1b2\\/fechamento.pdf\"}");
    const TReturnString r = SendFile(fArquivo);
    QCOMPARE(r.HasError, false);
    QCOMPARE(r.Value, QStringLiteral("https://arquivos.exemplo/a1b2/fechamento.pdf"));
    QCOMPARE(r.Mensage, QString());
    QCOMPARE(fServidor->Requisicoes.size(), 1);
    const auto &req = fServidor->Requisicoes.first();
    QCOMPARE(req.metodo, QByteArray("POST"));
    QCOMPARE(req.caminho, QByteArray("/"));
    QVERIFY(req.cabecalhos.value("content-type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(req.cabecalhos.value("accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8"));
    QCOMPARE(req.cabecalhos.value("accept-charset"), QByteArray("UTF-8, *;q=0.8"));
    QCOMPARE(req.partes.keys(), QStringList{QStringLiteral("file")});
    // Only the file's own name is sent, without the directory it was read from.
    QCOMPARE(req.partes.value(QStringLiteral("file")).nomeArquivo, QStringLiteral("fechamento caixa.pdf"));
    QCOMPARE(req.partes.value(QStringLiteral("file")).conteudo, QByteArray("%PDF-1.4 conteudo\r\n\x01\x02"));
  }

  void respostas_data()
  {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("500 with a body") << 500 << QByteArray("falha interna") << true << QString()
                                     << QStringLiteral("falha interna");
    QTest::newRow("404 with a body") << 404 << QByteArray("<html>nao achei</html>") << true << QString()
                                     << QStringLiteral("<html>nao achei</html>");
    // With no body to quote, the message is built from the status code; otherwise the body itself
    // is the message, HTML included.
    QTest::newRow("500 without a body") << 500 << QByteArray() << true << QString()
                                        << QStringLiteral("O servidor de arquivos respondeu com o código 500.");
    // Success is not tied to status 200: 201 with an address is accepted too.
    QTest::newRow("201 with the url") << 201 << QByteArray("{\"url\":\"https://a.b/c\"}") << false
                                      << QStringLiteral("https://a.b/c") << QString();
    // The body holds \\/ for each slash, which JSON decodes to \/. Only the first backslash left
    // is then removed, so https:\/\/a.b\/c becomes https:/\/a.b\/c.
    QTest::newRow("url with a backslash left: the first one goes")
        << 200 << QByteArray("{\"url\":\"https:\\\\/\\\\/a.b\\\\/c\"}") << false << QStringLiteral("https:/\\/a.b\\/c")
        << QString();
    // A good status without an address is still an error, and the reply is appended to the message
    // whether it is JSON or not.
    QTest::newRow("200 without the url") << 200 << QByteArray("{\"ok\":true}") << true << QString()
                                         << QStringLiteral("O servidor de arquivos não informou o endereço do arquivo: {\"ok\":true}");
    QTest::newRow("200 not json") << 200 << QByteArray("enviado") << true << QString()
                                  << QStringLiteral("O servidor de arquivos não informou o endereço do arquivo: enviado");
  }
  void respostas()
  {
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, erro);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    fServidor->Enfileirar(status, corpo);
    const TReturnString r = SendFile(fArquivo);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Value, valor);
    QCOMPARE(r.Mensage, mensagem);
  }

  // A redirect is followed; the file travels again to the new address.
  void segueRedirecionamento()
  {
    ServidorHttpTeste::Resposta redir;
    // Status 307 obliges the client to repeat the same method and body, which is why the second
    // request must contain the whole file again.
    redir.status = 307;
    redir.cabecalhosExtras = "Location: " + fServidor->Endereco(QStringLiteral("/novo")).toUtf8() + "\r\n";
    fServidor->Enfileirar(redir);
    fServidor->Enfileirar(200, "{\"url\":\"https://a.b/d\"}");
    const TReturnString r = SendFile(fArquivo);
    QCOMPARE(r.Value, QStringLiteral("https://a.b/d"));
    QCOMPARE(fServidor->Requisicoes.size(), 2);
    QCOMPARE(fServidor->Requisicoes.at(1).caminho, QByteArray("/novo"));
    QCOMPARE(fServidor->Requisicoes.at(1).partes.value(QStringLiteral("file")).conteudo,
             QByteArray("%PDF-1.4 conteudo\r\n\x01\x02"));
  }

  // Network failures reach the caller as exceptions; so do a missing file and a bad address.
  void falhasLevantamExcecao_data()
  {
    QTest::addColumn<QString>("caso");
    // Only the start of the message is compared, because what follows may be the network layer's
    // or the system's own wording.
    QTest::addColumn<QString>("inicio");
    QTest::newRow("connection dropped") << "fechar" << "Falha na comunicação com 127.0.0.1: ";
    QTest::newRow("no answer within the time-out") << "calar" << "Tempo de espera esgotado na comunicação com 127.0.0.1.";
    QTest::newRow("nobody listening") << "porta" << "Falha na comunicação com 127.0.0.1: ";
    QTest::newRow("missing file") << "arquivo" << "Não foi possível ler o arquivo ";
    QTest::newRow("address not on the web") << "endereco" << "Endereço de envio inválido: \"file:///etc/passwd\".";
  }
  void falhasLevantamExcecao()
  {
    QFETCH(QString, caso);
    QFETCH(QString, inicio);
    QString arquivo = fArquivo;
    if (caso == u"fechar")
      fServidor->EnfileirarModo(ServidorHttpTeste::Modo::Fechar);
    else if (caso == u"calar") {
      fServidor->EnfileirarModo(ServidorHttpTeste::Modo::Calar);
      // A low limit keeps the case short, as the server never answers.
      DefinirTempoLimiteEnvio(300);
    } else if (caso == u"porta") {
      // The address is read before the server goes; afterwards nothing listens on that port and
      // the connection is refused.
      const QString endereco = fServidor->Endereco();
      delete fServidor;
      fServidor = nullptr;
      EscreverConfigEnvio(QStringLiteral("ServidorArquivos"), endereco);
    } else if (caso == u"arquivo")
      arquivo = fHome.path() + QStringLiteral("/nao-existe.pdf");
    else
      EscreverConfigEnvio(QStringLiteral("ServidorArquivos"), QStringLiteral("file:///etc/passwd"));
    // Without this flag a call that returned normally would pass, since the check in the handler
    // would not run.
    bool levantou = false;
    try {
      SendFile(arquivo);
    } catch (const Exception &e) {
      levantou = true;
      QVERIFY2(e.Message().startsWith(inicio), qPrintable(e.Message()));
    }
    QVERIFY(levantou);
  }
};
VZ_TEST(TestSendFile)

#include "tst_SendFile.moc"
