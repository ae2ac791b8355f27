#include "books/ApoioEnvio.h"
#include "books/CertificadosTeste.h"
#include "books/Email.h"
#include "books/ServidorSmtpTeste.h"
#include "core/Clock.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <zip.h>

namespace {

// The names of the entries of a ZIP file.
QStringList EntradasZipTeste(const QByteArray &dados)
{
  QStringList nomes;
  zip_error_t erro;
  zip_error_init(&erro);
  zip_source_t *fonte = zip_source_buffer_create(dados.constData(), zip_uint64_t(dados.size()), 0, &erro);
  zip_t *z = fonte ? zip_open_from_source(fonte, ZIP_RDONLY, &erro) : nullptr;
  if (!z) {
    if (fonte)
      zip_source_free(fonte);
    return nomes;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
    nomes << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
  zip_close(z);
  return nomes;
}

// The base64 content of the attachment named nome in a message, decoded.
QByteArray AnexoTeste(const QByteArray &mensagem, const QByteArray &nome)
{
  const qsizetype i = mensagem.indexOf(QByteArray("filename=\"" + nome + "\""));
  if (i < 0)
    return {};
  const qsizetype inicio = mensagem.indexOf("\r\n\r\n", i) + 4;
  const qsizetype fim = mensagem.indexOf("\r\n--", inicio);
  return QByteArray::fromBase64(mensagem.mid(inicio, fim - inicio).replace("\r\n", ""));
}

} // namespace

// The SMTP sender of the files for the accountant.
class TestEmail : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  CertificadosTeste fCertificados;
  ServidorSmtpTeste *fServidor = nullptr;

  std::unique_ptr<TEmail> NovoEmail(const QString &host = QStringLiteral("smtp.exemplo.localhost"))
  {
    auto e = std::make_unique<TEmail>();
    e->SetNomeRemetente(QStringLiteral("Padaria São João"));
    e->SetEmailRemetente(QStringLiteral("fiscal@padaria.com.br"));
    e->EmailDestinataio() << QStringLiteral("  contador@escritorio.com.br ") << QStringLiteral("socio@escritorio.com.br");
    e->SetTitulo(QStringLiteral("Arquivos fiscais 05/2026 - Padaria São João"));
    e->Mensagem() << QStringLiteral("Prezado contador,") << QStringLiteral("seguem os arquivos de maio. Atenção ao ICMS.");
    e->SetUsuario(fServidor->Configuracao().usuario);
    e->SetSenha(fServidor->Configuracao().senha);
    e->SetHostName(host);
    e->SetPorta(fServidor->Porta());
    return e;
  }

private slots:
  void initTestCase()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    vz::SetWaitScale(0);
    QVERIFY2(fCertificados.Gerar(), qPrintable(fCertificados.Erro()));
  }
  void init()
  {
    fServidor = new ServidorSmtpTeste;
    QVERIFY(fServidor->Iniciar());
    EscreverConfigEmail(QStringLiteral("1"));
  }
  void cleanup()
  {
    delete fServidor;
    fServidor = nullptr;
  }

  void tipoServidor_data()
  {
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("tipo");
    QTest::newRow("hotmail") << "smtp.hotmail.com" << 1;
    QTest::newRow("live, upper case") << "SMTP.LIVE.COM" << 1;
    QTest::newRow("yahoo") << "smtp.mail.yahoo.com" << 3;
    QTest::newRow("gmail") << "smtp.gmail.com" << 2;
    QTest::newRow("yahoo after hotmail wins") << "hotmail.com.yahoo.com" << 3;
    QTest::newRow("gmail after yahoo wins") << "yahoo.com.gmail.com" << 2;
    QTest::newRow("other") << "smtp.exemplo.com.br" << 0;
    QTest::newRow("empty") << "" << 0;
  }
  void tipoServidor()
  {
    QFETCH(QString, host);
    QFETCH(int, tipo);
    QCOMPARE(TEmail::TipoServidor(host), tipo);
  }

  // A plain server, allowed by the installation: logs in, sends one message with every field.
  void enviaMensagem()
  {
    DialogosRoteiro::Guarda op;
    vz::SetFixedNow(QDateTime(QDate(2026, 6, 2), QTime(10, 30)));
    auto e = NovoEmail();
    e->Enviar();
    vz::ClearFixedNow();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    QVERIFY(e->EnvioConcluido());
    QCOMPARE(fServidor->Sessoes().size(), 1);
    const auto s = fServidor->Sessoes().first();
    QCOMPARE(s.usuario, fServidor->Configuracao().usuario);
    QCOMPARE(s.senha, fServidor->Configuracao().senha);
    QCOMPARE(s.de, QByteArray("<fiscal@padaria.com.br>"));
    QCOMPARE(s.para, (QList<QByteArray>{"<contador@escritorio.com.br>", "<socio@escritorio.com.br>"}));
    const QByteArray m = s.mensagem;
    const QByteArray de = "From: =?UTF-8?B?" + QStringLiteral("Padaria São João").toUtf8().toBase64() + "?= <fiscal@padaria.com.br>\r\n";
    QVERIFY2(m.contains(de), m.constData());
    QVERIFY(m.contains("Reply-To: <fiscal@padaria.com.br>\r\n"));
    QVERIFY(m.contains("To: <contador@escritorio.com.br>,\r\n <socio@escritorio.com.br>\r\n"));
    QVERIFY(m.contains("Subject: =?UTF-8?B?"));
    QVERIFY(m.contains("Date: 02 Jun 2026 10:30:00"));
    QVERIFY(m.contains("Content-Type: text/plain; charset=iso-8859-1\r\n"));
    QVERIFY(m.contains("Prezado contador,\r\nseguem os arquivos de maio. Aten=E7=E3o ao ICMS."));
    QVERIFY(!m.contains("multipart"));
  }

  // Attachments: one archive in the first one's folder holding both, or the files themselves.
  void anexos_data()
  {
    QTest::addColumn<bool>("compactar");
    QTest::newRow("packed") << true;
    QTest::newRow("as they are") << false;
  }
  void anexos()
  {
    QFETCH(bool, compactar);
    QDir(fHome.path()).mkpath(QStringLiteral("sped"));
    QDir(fHome.path()).mkpath(QStringLiteral("xml/2026"));
    const QString a = GravarArquivoTeste(fHome.path() + QStringLiteral("/sped"), QStringLiteral("SPED_052026.txt"), "|0000|teste|\r\n");
    const QString b = GravarArquivoTeste(fHome.path() + QStringLiteral("/xml/2026"), QStringLiteral("notas.zip"), QByteArray(3000, '\x7f'));
    QFile::remove(fHome.path() + QStringLiteral("/sped/Anexos.rar"));
    DialogosRoteiro::Guarda op;
    auto e = NovoEmail();
    e->SetCompactar(compactar);
    e->Anexos() << a << b;
    e->Enviar();
    QVERIFY(e->EnvioConcluido());
    const QByteArray m = fServidor->Sessoes().first().mensagem;
    QVERIFY(m.contains("Content-Type: multipart/mixed; boundary="));
    if (compactar) {
      QVERIFY(QFileInfo::exists(fHome.path() + QStringLiteral("/sped/Anexos.rar")));
      QVERIFY(!m.contains("filename=\"SPED_052026.txt\""));
      QCOMPARE(EntradasZipTeste(AnexoTeste(m, "Anexos.rar")),
               (QStringList{QStringLiteral("SPED_052026.txt"), QStringLiteral("notas.zip")}));
    } else {
      QVERIFY(!QFileInfo::exists(fHome.path() + QStringLiteral("/sped/Anexos.rar")));
      QCOMPARE(AnexoTeste(m, "SPED_052026.txt"), QByteArray("|0000|teste|\r\n"));
      QCOMPARE(AnexoTeste(m, "notas.zip"), QByteArray(3000, '\x7f'));
    }
  }

  // An archive that cannot be written (a folder holds its name): the files go as they are.
  void arquivoNaoGravadoAnexaOsArquivos()
  {
    const QString pasta = fHome.path() + QStringLiteral("/bloqueada");
    QVERIFY(QDir(fHome.path()).mkpath(QStringLiteral("bloqueada/Anexos.rar")));
    const QString a = GravarArquivoTeste(pasta, QStringLiteral("a.txt"), "A");
    DialogosRoteiro::Guarda op;
    auto e = NovoEmail();
    e->Anexos() << a;
    e->Enviar();
    QVERIFY(e->EnvioConcluido());
    QCOMPARE(AnexoTeste(fServidor->Sessoes().first().mensagem, "a.txt"), QByteArray("A"));
    QVERIFY(QFileInfo(pasta + QStringLiteral("/Anexos.rar")).isDir());
  }

  // Refusals of the server after the log-in are shown in the failure box; nothing raises.
  void recusaNoEnvio_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("recipient refused") << "destinatario" << "550 5.1.1 Destinatario desconhecido";
    QTest::newRow("message refused") << "mensagem" << "554 5.7.1 conteudo recusado";
    QTest::newRow("no recipient") << "vazio" << "Nenhum destinatário informado.";
    QTest::newRow("attachment missing") << "anexo" << "Não foi possível ler o anexo ";
  }
  void recusaNoEnvio()
  {
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    auto e = NovoEmail();
    if (caso == u"destinatario")
      fServidor->Configurar([](auto &c) { c.recusarDestinatarios << QStringLiteral("socio@escritorio.com.br"); });
    else if (caso == u"mensagem")
      fServidor->Configurar([](auto &c) { c.recusarMensagem = "conteudo recusado"; });
    else if (caso == u"vazio")
      e->EmailDestinataio().clear();
    else {
      e->SetCompactar(false);
      e->Anexos() << fHome.path() + QStringLiteral("/nao-existe.txt");
    }
    DialogosRoteiro::Guarda op;
    QCOMPARE(Erro([&] { e->Enviar(); }), QString());
    QVERIFY(!e->EnvioConcluido());
    QCOMPARE(op->Chamadas().size(), 1);
    const auto c = op->Ultima();
    QCOMPARE(c.titulo, QStringLiteral("Envio de E-mail"));
    QCOMPARE(c.estilo & MB_ICONINFORMATION, int(MB_ICONINFORMATION));
    const QString inicio = QStringLiteral("O Email não pode ser enviado.\rPor favor verifique os dados do e-mail em "
                                          "Manutenção > Configurações Livre > Aba Email.\r");
    QVERIFY2(c.texto.startsWith(inicio) && c.texto.contains(motivo), qPrintable(c.texto));
    if (caso == u"vazio") {
      // It still connected and logged in.
      QCOMPARE(fServidor->Sessoes().size(), 1);
      QCOMPARE(fServidor->Sessoes().first().usuario, fServidor->Configuracao().usuario);
    }
    if (caso == u"anexo")
      QCOMPARE(fServidor->Sessoes().size(), 0);
  }

  // Connection and log-in failures raise; nothing was sent and no box is shown.
  void falhaDeConexao_data()
  {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("password refused") << "senha" << "535 5.7.8 Credenciais recusadas";
    QTest::newRow("nobody listening") << "porta" << "";
    QTest::newRow("kind 0 without TLS, not allowed") << "starttls" << "";
    QTest::newRow("kind 0 with STARTTLS refused") << "starttls-recusado" << "454 4.7.0";
    QTest::newRow("kind 2 needs TLS from the start") << "gmail" << "";
    QTest::newRow("kind 1 needs TLS from the start") << "hotmail" << "";
  }
  void falhaDeConexao()
  {
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    QString host = QStringLiteral("smtp.exemplo.com.br.localhost");
    if (caso == u"gmail")
      host = QStringLiteral("smtp.gmail.com.localhost");
    else if (caso == u"hotmail")
      host = QStringLiteral("smtp.hotmail.com.localhost");
    auto e = NovoEmail(host);
    if (caso == u"senha")
      e->SetSenha(QStringLiteral("errada"));
    else if (caso == u"porta") {
      delete fServidor;
      fServidor = nullptr;
    } else if (caso == u"starttls")
      EscreverConfigEmail(QString());
    else if (caso == u"starttls-recusado") {
      EscreverConfigEmail(QStringLiteral("0"));
      fServidor->Configurar([](auto &c) { c.oferecerStartTls = true; });
    }
    DialogosRoteiro::Guarda op;
    const QString erro = Erro([&] { e->Enviar(); });
    QVERIFY2(erro.startsWith(QStringLiteral("Erro na conexão ou autenticação.\r")), qPrintable(erro));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    QVERIFY(!erro.contains(QStringLiteral("s3nh@")));
    QVERIFY(!e->EnvioConcluido());
    QCOMPARE(op->Chamadas().size(), 0);
    if (!fServidor)
      return;
    for (const auto &s : fServidor->Sessoes()) {
      QVERIFY(s.de.isEmpty());
      QVERIFY(s.mensagem.isEmpty());
      if (caso != u"senha")
        QVERIFY(s.usuario.isEmpty()); // the password never went out in clear
    }
    if (caso == u"gmail" || caso == u"hotmail") {
      // The client opened with a TLS hello.
      QCOMPARE(fServidor->Sessoes().size(), 1);
      QVERIFY(fServidor->Sessoes().first().primeirosBytes.startsWith("\x16\x03"));
    }
  }

  // STARTTLS to a server whose certificate the installation's authority signed: the log-in and
  // the message go over TLS only, and a message of many TLS records arrives whole.
  void enviaPorStartTls()
  {
    ServidorTls();
    EscreverConfigEmail(QString(), fCertificados.ArquivoCA());
    QByteArray grande;
    for (int i = 0; i < 300000; ++i)
      grande += char((i * 31) % 251);
    QDir(fHome.path()).mkpath(QStringLiteral("tls"));
    const QString a = GravarArquivoTeste(fHome.path() + QStringLiteral("/tls"), QStringLiteral("grande.bin"), grande);
    DialogosRoteiro::Guarda op;
    auto e = NovoEmail(QStringLiteral("localhost"));
    e->SetCompactar(false);
    e->Anexos() << a;
    e->Enviar();
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Ultima().texto));
    QVERIFY(e->EnvioConcluido());
    QCOMPARE(fServidor->Sessoes().size(), 1);
    const auto s = fServidor->Sessoes().first();
    QVERIFY(s.inicioTls > 0);
    QCOMPARE(s.comandos.at(s.inicioTls - 1).toUpper(), QByteArray("STARTTLS"));
    qsizetype auth = -1;
    for (qsizetype i = 0; i < s.comandos.size() && auth < 0; ++i)
      if (s.comandos.at(i).toUpper().startsWith("AUTH"))
        auth = i;
    QVERIFY(auth >= s.inicioTls);
    QCOMPARE(s.usuario, fServidor->Configuracao().usuario);
    QCOMPARE(s.senha, fServidor->Configuracao().senha);
    const QByteArray credenciais = QByteArray('\0' + s.usuario.toUtf8() + '\0' + s.senha.toUtf8()).toBase64();
    QVERIFY(!s.emClaro.contains(credenciais));
    QVERIFY(!s.emClaro.contains(s.senha.toUtf8()));
    QVERIFY(!s.emClaro.toUpper().contains("AUTH"));
    QVERIFY(!s.emClaro.toUpper().contains("MAIL FROM"));
    QCOMPARE(s.de, QByteArray("<fiscal@padaria.com.br>"));
    QCOMPARE(s.para.size(), 2);
    QVERIFY(s.mensagem.contains("Prezado contador,\r\nseguem os arquivos de maio."));
    QCOMPARE(AnexoTeste(s.mensagem, "grande.bin"), grande);
  }

  // A certificate the installation does not trust, or one for another host, ends the dialogue
  // before the log-in with a clear error; an authority file that cannot be read stops it before
  // connecting.
  void startTlsRecusado_data()
  {
    QTest::addColumn<QString>("autoridade");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("motivo");
    const QString naoConfiavel = NaoConfiavelTeste();
    QTest::newRow("no authority of the installation") << "" << "localhost" << naoConfiavel;
    QTest::newRow("another authority") << "estranha" << "localhost" << naoConfiavel;
    QTest::newRow("certificate of another host") << "ca" << "smtp.exemplo.localhost" << naoConfiavel;
    QTest::newRow("authority file missing") << "ausente" << "localhost"
                                            << "O certificado de autoridade do e-mail não pôde ser lido: ";
    QTest::newRow("authority file not PEM") << "invalida" << "localhost"
                                            << "O certificado de autoridade do e-mail não pôde ser lido: ";
  }
  void startTlsRecusado()
  {
    QFETCH(QString, autoridade);
    QFETCH(QString, host);
    QFETCH(QString, motivo);
    ServidorTls();
    QString arquivo;
    if (autoridade == u"ca")
      arquivo = fCertificados.ArquivoCA();
    else if (autoridade == u"estranha")
      arquivo = fCertificados.ArquivoCAEstranha();
    else if (autoridade == u"ausente")
      arquivo = fHome.path() + QStringLiteral("/nao-existe.pem");
    else if (autoridade == u"invalida")
      arquivo = GravarArquivoTeste(fHome.path(), QStringLiteral("invalida.pem"), "nada aqui\n");
    EscreverConfigEmail(QString(), arquivo);
    DialogosRoteiro::Guarda op;
    auto e = NovoEmail(host);
    const QString erro = Erro([&] { e->Enviar(); });
    QVERIFY2(erro.startsWith(QStringLiteral("Erro na conexão ou autenticação.\r") + motivo), qPrintable(erro));
    QVERIFY(!erro.contains(fServidor->Configuracao().senha));
    QVERIFY(!e->EnvioConcluido());
    QCOMPARE(op->Chamadas().size(), 0);
    const auto sessoes = fServidor->Sessoes();
    QCOMPARE(sessoes.size(), motivo == NaoConfiavelTeste() ? 1 : 0);
    for (const auto &s : sessoes) {
      QCOMPARE(s.comandos.last().toUpper(), QByteArray("STARTTLS"));
      QVERIFY(s.usuario.isEmpty());
      QVERIFY(s.de.isEmpty());
      QVERIFY(s.mensagem.isEmpty());
    }
  }

private:
  static QString NaoConfiavelTeste()
  {
    return QStringLiteral("O certificado do servidor de e-mail não é confiável ou não é deste servidor.");
  }
  void ServidorTls()
  {
    fServidor->Configurar([this](auto &c) {
      c.oferecerStartTls = true;
      c.certificadoPem = fCertificados.CertificadoServidor();
      c.chavePem = fCertificados.ChaveServidor();
    });
  }
  static void EscreverConfigEmail(const QString &permitirSemTls, const QString &certificadoCA = QString())
  {
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(QStringLiteral("Email"), QStringLiteral("PermitirSemTls"), permitirSemTls);
    ini.WriteString(QStringLiteral("Email"), QStringLiteral("CertificadoCA"), certificadoCA);
    ini.Gravar();
  }
};
VZ_TEST(TestEmail)

#include "tst_Email.moc"
