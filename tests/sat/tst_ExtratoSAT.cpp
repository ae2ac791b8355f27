// Printing of the CF-e extracts by the receipt-printer maker, and e-mailing of a CF-e.
#include "books/CertificadosTeste.h"
#include "books/ServidorSmtpTeste.h"
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/Segredo.h"
#include "platform/fiscaldev/ExtratoCFe.h"
#include "fiscal/sat/SatEmail.h"
#include "fiscal/sat/SatExtrato.h"
#include "printing/EmuladorEscPos.h"
#include "sat/ApoioBancoSAT.h"
#include "sat/ApoioSAT.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace sat;

// Issues a sample sale through the test driver, then prints or e-mails the CF-e that TSat holds
// and inspects what came out. Receipt bytes go to a capture file that an ESC/POS emulator decodes,
// graphic pages go to a hook, and messages go to a hook or to a local SMTP server. Impressora
// rewrites the configuration and drops the loaded copy, so the tests call it before the driver is
// built. An empty path or XML argument means the CF-e of the sale just issued, which is why
// VendaEmitida comes before printing or sending. The hooks are global and must be cleared once
// their test ends.
class TestExtratoSAT : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;
  ApoioBancoSAT fBanco;
  CertificadosTeste fCertificados;

  // The configuration file is rewritten whole, with only these two sections. The port COM5 is then
  // mapped in the installation file to "arquivo:" plus the capture path, so the bytes meant for
  // the printer land in a file the test can read.
  void Impressora(int fabricante, const QString &captura)
  {
    QFile cfg(ArquivoConfiguracao());
    QVERIFY(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(QStringLiteral("[SAT]\nNumeroSessao=40\n[MiniImpressora]\nfabricante=%1\nporta=COM5\nimpressora=Balcao\n")
                  .arg(fabricante)
                  .toUtf8());
    cfg.close();
    // The installation file keeps its other sections (the key of the sealed secrets).
    TIniFile inst(ArquivoInstalacao());
    inst.WriteString(QStringLiteral("PortasImpressora"), QStringLiteral("COM5"), QStringLiteral("arquivo:") + captura);
    inst.Gravar();
    // Drops the copy already loaded; without this the next reader would still see the previous
    // maker.
    TConfigIni::DeleteInstance();
  }
  // On return the driver holds the issued CF-e, and v carries the number and key that the tests
  // compare with. An empty infCpl keeps the sample sale's own text.
  TSat *VendaEmitida(TSATDto &v, const QString &infCpl = QString())
  {
    TSat *s = fApoio.DriverBiblioteca();
    TConfigImpressao imp;
    imp.ImprimeQRCode = true; // as the factory sets it
    s->SetConfigImpressao(imp);
    fApoio.Roteiro({QStringLiteral("VENDA")});
    PreencherVendaExemplo(v);
    if (!infCpl.isEmpty())
      v.InfCpl = infCpl;
    if (!s->EnviarVenda(&v))
      qFatal("sale not issued");
    return s;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fApoio.Preparar();
    fBanco.Abrir();
    // This name is expected again on the printed extract and in the e-mail subject. The CNPJ is
    // the one inside the access keys of the cancellation test.
    Empresa().RazaoSocial = QStringLiteral("Restaurante Bom Sabor Ltda");
    Empresa().CNPJ = QStringLiteral("14200166000166");
    QVERIFY2(fCertificados.Gerar(), qPrintable(fCertificados.Erro()));
  }
  void cleanupTestCase()
  {
    // The hooks hold references to locals of the tests. A check that fails returns before the
    // test's own reset, so they are cleared again here.
    DefinirEnvioEmailSat(nullptr);
    DefinirImpressaoGraficaSat(nullptr);
    fBanco.Fechar();
    fApoio.Encerrar();
  }
  void cleanup() { TSat::DeleteInstance(); }

  // Prints a sale on maker 4, whose output decodes as Epson commands, and reads the paper back. No
  // dialog may appear, the emulator must report no error, and the sheet is cut once.
  void extratoEscPos()
  {
    const QString captura = fApoio.Arquivo(QStringLiteral("captura.bin"));
    Impressora(4, captura);
    DialogosRoteiro::Guarda op;
    TSATDto v;
    const QString infCpl = QStringLiteral("Caixa: 2 / Operador: 1 Suporte / Tributos Federais R$ 1,23 Estaduais R$ 0,45 "
                                          "Municipais R$ 0,00 Fonte: IBPT");
    TSat *s = VendaEmitida(v, infCpl);
    s->ImprimirCFe(QString()); // the sale just issued
    QVERIFY(op->Chamadas().isEmpty());
    QFile f(captura);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(f.readAll());
    QCOMPARE(folha.erro, QString());
    const QString texto = folha.Textos().join(u'\n');
    // The number is padded with zeros to six digits, so 123 is sought as "000123".
    QVERIFY2(texto.contains(QStringLiteral("Extrato No. %1").arg(v.NumCFe, 6, 10, QLatin1Char('0'))), qPrintable(texto));
    const QString chave = cfe::ChaveFormatadaCFe(v.Chave);
    // The formatted key does not fit on one line of the extract. It is sought as characters 0 to
    // 28 and from 30 on; the separator at index 29 is left out because the line breaks there.
    QVERIFY(texto.contains(chave.left(29)));
    QVERIFY(texto.contains(chave.mid(30)));
    QVERIFY(texto.contains(QStringLiteral("Restaurante Bom Sabor Ltda")));
    // The complementary text whole, wrapped to the paper; the means of payment by name.
    QStringList linhas;
    for (const TLinhaEmulada &l : folha.linhas) {
      if (l.tipo != TLinhaEmulada::Texto)
        continue;
      // The paper takes 48 columns. Joining the trimmed lines with single spaces undoes the
      // wrapping, so the complementary text can be found whole only if no word was lost or split.
      QVERIFY2(l.texto.size() <= 48, qPrintable(l.texto));
      linhas << l.texto.trimmed();
    }
    QVERIFY2(linhas.join(u' ').contains(infCpl), qPrintable(texto));
    QVERIFY2(!texto.contains(QStringLiteral("Meio de pagamento")), qPrintable(texto));
    // The name must open the line and be followed by the amount; the sample sale gives two such
    // lines.
    QCOMPARE(linhas.filter(QRegularExpression(QStringLiteral("^Dinheiro +\\d"))).size(), 2);
    QCOMPARE(folha.cortes, 1);
    bool qr = false;
    // Earlier hits are kept by the "or", so one QR code that starts with the digits of the key is
    // enough.
    for (const TLinhaEmulada &l : folha.linhas)
      qr = qr || (l.tipo == TLinhaEmulada::QrCode && l.texto.startsWith(cfe::DigitosChaveCFe(v.Chave)));
    QVERIFY(qr);
    TEmuladorEscPos::Desenhar(folha).save(vztest::ArtifactDir() + QStringLiteral("/extrato-cfe-escpos.png"));
  }

  // The cancellation extract: the cancelled CF-e with its extract number, buyer, total, key and QR
  // code, then the cancellation CF-e with its key and QR code.
  void extratoDeCancelamentoEscPos()
  {
    const QString captura = fApoio.Arquivo(QStringLiteral("cancelamento.bin"));
    Impressora(4, captura);
    // The coupon number sits in digits 32 to 37 of the key: 000123 in the cancelled one and 000124
    // in the cancellation. The extract must show 000123, which the XML holds only inside chCanc,
    // since its nCFe is 000124.
    const QString cancelado = QStringLiteral("35261214200166000166599000040190001231234567");
    const QString cancelamento = QStringLiteral("35261214200166000166599000040190001241234561");
    const QString arquivo = fApoio.Arquivo(QStringLiteral("ADC-cancelamento.xml"));
    QFile xml(arquivo);
    QVERIFY(xml.open(QIODevice::WriteOnly));
    // Id is the cancellation's key and chCanc the cancelled one. The date and time directly under
    // infCFe (10:15:00) belong to the cancelled sale, while those under ide (10:30:00) belong to
    // the cancellation.
    xml.write(QStringLiteral("<CFeCanc><infCFe Id=\"CFe%1\" chCanc=\"CFe%2\"><dEmi>20261201</dEmi><hEmi>101500</hEmi>"
                             "<ide><cUF>35</cUF><nCFe>000124</nCFe><dEmi>20261201</dEmi><hEmi>103000</hEmi>"
                             "<nserieSAT>900004019</nserieSAT></ide><emit><CNPJ>14200166000166</CNPJ></emit>"
                             "<dest><CPF>52998224725</CPF></dest><total><vCFe>31.80</vCFe></total></infCFe></CFeCanc>")
                  .arg(cancelamento, cancelado)
                  .toUtf8());
    xml.close();
    // No sale is issued here: the whole extract has to come from the XML file.
    TSat *s = fApoio.DriverBiblioteca();
    TConfigImpressao imp;
    imp.ImprimeQRCode = true;
    s->SetConfigImpressao(imp);
    DialogosRoteiro::Guarda op;
    s->ImprimirCFeCancelado(arquivo);
    QVERIFY(op->Chamadas().isEmpty());
    QFile f(captura);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Epson).Decodificar(f.readAll());
    QCOMPARE(folha.erro, QString());
    // The sheet in order, a QR code as "QR:" and its text.
    QStringList linhas;
    // Text lines and QR codes go into one list, in paper order, so that the position of each code
    // can be checked too.
    for (const TLinhaEmulada &l : folha.linhas)
      if (l.tipo == TLinhaEmulada::Texto)
        linhas << l.texto.trimmed();
      else if (l.tipo == TLinhaEmulada::QrCode)
        linhas << QStringLiteral("QR:") + l.texto;
    const QString texto = linhas.join(u'\n');
    const QString chaveCancelado = cfe::ChaveFormatadaCFe(cancelado), chaveCancelamento = cfe::ChaveFormatadaCFe(cancelamento);
    const QStringList esperado{QStringLiteral("Extrato No. 000123"),
                               QStringLiteral("CANCELAMENTO"),
                               QStringLiteral("DADOS DO CUPOM FISCAL ELETRONICO CANCELADO"),
                               QStringLiteral("CPF/CNPJ do Consumidor: 52998224725"),
                               QStringLiteral("TOTAL R$"),
                               QStringLiteral("01/12/2026 10:15:00"),
                               chaveCancelado.left(29),
                               chaveCancelado.mid(30),
                               QStringLiteral("QR:") + cancelado + QStringLiteral("|20261201101500|31.80|52998224725|"),
                               QStringLiteral("DADOS DO CUPOM FISCAL ELETRONICO DE CANCELAMENTO"),
                               QStringLiteral("01/12/2026 10:30:00"),
                               chaveCancelamento.left(29),
                               chaveCancelamento.mid(30),
                               QStringLiteral("QR:") + cancelamento + QStringLiteral("|20261201103000|31.80|52998224725|")};
    // Each search starts where the previous match ended, so the loop proves the order as well as
    // the presence. It also keeps the second key and code from being matched in the first block.
    qsizetype desde = 0;
    for (const QString &e : esperado) {
      const qsizetype i = texto.indexOf(e, desde);
      QVERIFY2(i >= 0, qPrintable(e + QStringLiteral(" em\n") + texto));
      desde = i + e.size();
    }
    // The amount is printed with a decimal comma, 31,80, while the QR code keeps the point of the
    // XML, 31.80.
    QVERIFY2(QRegularExpression(QStringLiteral("TOTAL R\\$ +31,80")).match(texto).hasMatch(), qPrintable(texto));
    TEmuladorEscPos::Desenhar(folha).save(vztest::ArtifactDir() + QStringLiteral("/extrato-cancelamento-escpos.png"));
  }

  // No CF-e held: a cancellation sends nothing to the device.
  void cancelamentoSemCFeNadaEnvia()
  {
    TSat *s = fApoio.DriverBiblioteca();
    fApoio.LimparChamadas();
    // A cancellation answer is ready, so the false result comes from the missing CF-e and not from
    // a device that has nothing to say.
    fApoio.Roteiro({QStringLiteral("CANCELAMENTO")});
    QVERIFY(!s->Cancelar(QString()));
    QVERIFY(!fApoio.Chamadas().join(u'\n').contains(QStringLiteral("CancelarUltimaVenda")));
  }

  // Maker 3 has no extract. Both prints return without a message, even the cancellation with an
  // empty path, and the capture file is never created.
  void fabricanteSemImpressao()
  {
    const QString captura = fApoio.Arquivo(QStringLiteral("nada.bin"));
    Impressora(3, captura);
    DialogosRoteiro::Guarda op;
    TSATDto v;
    TSat *s = VendaEmitida(v);
    s->ImprimirCFe(QString());
    s->ImprimirCFeCancelado(QString());
    QVERIFY(op->Chamadas().isEmpty());
    QVERIFY(!QFile::exists(captura));
  }

  // Maker 6 draws the extract as an image 550 pixels wide and hands it to the hook, together with
  // the printer name from the configuration, instead of writing to the port.
  void extratoGrafico()
  {
    Impressora(6, fApoio.Arquivo(QStringLiteral("x.bin")));
    QImage impressa;
    QString nome;
    DefinirImpressaoGraficaSat([&](const QImage &img, const QString &impressora) {
      impressa = img;
      nome = impressora;
    });
    DialogosRoteiro::Guarda op;
    TSATDto v;
    TSat *s = VendaEmitida(v);
    s->ImprimirCFe(QString());
    QVERIFY(op->Chamadas().isEmpty());
    QCOMPARE(nome, QStringLiteral("Balcao"));
    QCOMPARE(impressa.width(), 550);
    QVERIFY(impressa.height() > 300);
    QVERIFY(impressa.save(vztest::ArtifactDir() + QStringLiteral("/extrato-cfe-grafico.png")));
    DefinirImpressaoGraficaSat(nullptr);
  }

  // Sale and cancellation fail with different texts but must behave alike: exactly one message,
  // titled SAT, with the error icon.
  void falhaDaImpressora_data()
  {
    QTest::addColumn<bool>("cancelamento");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("venda") << false << "Erro ao imprimir CFe, por favor verifique a impressora";
    QTest::newRow("cancelamento") << true << "Erro ao imprimir cancelamento, por favor verifique a impressora";
  }
  void falhaDaImpressora()
  {
    QFETCH(bool, cancelamento);
    QFETCH(QString, mensagem);
    // The capture file sits under a regular file: nothing can be written.
    QFile bloqueio(fApoio.Arquivo(QStringLiteral("bloqueio")));
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    Impressora(4, fApoio.Arquivo(QStringLiteral("bloqueio/captura.bin")));
    TSATDto v;
    TSat *s = VendaEmitida(v);
    // The dialog script starts after the sale is issued, so the count of one covers the printing
    // alone.
    DialogosRoteiro::Guarda op;
    if (cancelamento)
      s->ImprimirCFeCancelado(fApoio.Arquivo(QStringLiteral("nao-existe.xml")));
    else
      s->ImprimirCFe(QString());
    const auto msgs = op->Chamadas(QStringLiteral("Mensagem"));
    QCOMPARE(msgs.size(), 1);
    QCOMPARE(msgs.first().texto, mensagem);
    QCOMPARE(msgs.first().titulo, QStringLiteral("SAT"));
    QVERIFY(msgs.first().estilo & MB_ICONERROR);
  }

  // In the xml column "nenhum" means that no sale is issued, and an empty value that the issued
  // one is sent. An empty mensagem marks success. Each failing row breaks one condition, so its
  // message shows which check answered.
  void email_data()
  {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem CF-e") << "nenhum" << "a@b.com.br" << true << "Informe a xml.";
    QTest::newRow("sem endereço") << "" << "" << true << "Informe o Email.";
    QTest::newRow("endereço inválido") << "" << "fulano@" << true << "Email inválido.";
    QTest::newRow("sem servidor") << "" << "fulano@exemplo.com.br" << false << "Dados do servidor de email inválido.";
    QTest::newRow("enviado") << "" << "fulano@exemplo.com.br" << true << "";
  }
  void email()
  {
    QFETCH(QString, xml);
    QFETCH(QString, email);
    QFETCH(bool, servidor);
    QFETCH(QString, mensagem);
    fBanco.LimparConfig();
    QSqlDatabase &db = TConnectionFactory::GetInstance();
    if (servidor) {
      SetConfig(QStringLiteral("Email"), QStringLiteral("ServidorSMTP"), QStringLiteral("smtp.exemplo.com.br"), db, false);
      SetConfig(QStringLiteral("Email"), QStringLiteral("UsuarioEmail"), QStringLiteral("loja@exemplo.com.br"), db, false);
      // The password is stored sealed, and the hook must receive it opened again, as the check on
      // m.Senha shows.
      SetConfig(QStringLiteral("Email"), QStringLiteral("SenhaEmail"), ProtegerSegredo(QStringLiteral("s3nha")), db, false);
      SetConfig(QStringLiteral("Email"), QStringLiteral("EmailRemetente"), QStringLiteral("loja@exemplo.com.br"), db, false);
      SetConfig(QStringLiteral("Email"), QStringLiteral("NomeRemetente"), QStringLiteral("Loja"), db, true);
    }
    QList<TMensagemSat> enviadas;
    // The hook takes the place of the SMTP sender and keeps the message; the empty string it
    // returns means that the sending worked.
    DefinirEnvioEmailSat([&](const TMensagemSat &m) {
      enviadas << m;
      return QString();
    });
    TSat *s = nullptr;
    TSATDto v;
    if (xml == QLatin1String("nenhum")) {
      s = fApoio.DriverBiblioteca();
    } else {
      // Maker 3 prints nothing, so no capture path is needed.
      Impressora(3, QString());
      s = VendaEmitida(v);
    }
    const TReturnBoolean r = s->EnviarEmail(QString(), email);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(r.HasError, !mensagem.isEmpty());
    QCOMPARE(r.Value, mensagem.isEmpty());
    // A refused request must not reach the sender at all, so the hook is called once on success
    // and not at all otherwise.
    QCOMPARE(enviadas.size(), mensagem.isEmpty() ? 1 : 0);
    if (!enviadas.isEmpty()) {
      const TMensagemSat &m = enviadas.first();
      QCOMPARE(m.Assunto, QStringLiteral("Restaurante Bom Sabor Ltda - Nota Fiscal NF: %1").arg(v.NumCFe));
      QCOMPARE(m.Corpo, QStringLiteral("Segue em anexo o cupom fiscal eletrônica NF: %1 Chave de Acesso: %2")
                            .arg(v.NumCFe)
                            .arg(cfe::DigitosChaveCFe(v.Chave)));
      QCOMPARE(m.Senha, QStringLiteral("s3nha"));
      // No PortaEmail was stored, so this is the default port.
      QCOMPARE(m.Porta, 587);
      QCOMPARE(m.NomeAnexo, v.Chave + QStringLiteral("-cfe.xml"));
    }
    DefinirEnvioEmailSat(nullptr);
  }

  void emailExigeTls()
  {
    // A server that offers no TLS gets nothing: the SMTP sender always asks for it.
    QTcpServer servidor;
    QVERIFY(servidor.listen(QHostAddress::LocalHost));
    QByteArray recebido;
    // Offers a log-in but no STARTTLS in its EHLO reply and refuses every other command with 502.
    // All that the client writes is kept for the checks at the end.
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
      QTcpSocket *c = servidor.nextPendingConnection();
      c->write("220 teste ESMTP\r\n");
      QObject::connect(c, &QTcpSocket::readyRead, [c, &recebido] {
        const QByteArray linha = c->readAll();
        recebido += linha;
        if (linha.startsWith("EHLO"))
          c->write("250-teste\r\n250 AUTH PLAIN\r\n");
        else
          c->write("502 nao\r\n");
      });
    });
    // Only holds the values to be stored as settings below; the message that is sent is built by
    // EnviarEmail from those settings and the issued sale.
    TMensagemSat m;
    m.Servidor = QStringLiteral("127.0.0.1");
    m.Porta = servidor.serverPort();
    m.Usuario = QStringLiteral("u");
    m.Senha = QStringLiteral("segredo-smtp");
    m.Remetente = QStringLiteral("loja@exemplo.com.br");
    m.Destinatario = QStringLiteral("fulano@exemplo.com.br");
    m.NomeAnexo = QStringLiteral("x.xml");
    m.Anexo = "<CFe/>";
    // Without a hook the real SMTP sender is used, which this test needs.
    DefinirEnvioEmailSat(nullptr);
    fBanco.LimparConfig();
    QSqlDatabase &db = TConnectionFactory::GetInstance();
    SetConfig(QStringLiteral("Email"), QStringLiteral("ServidorSMTP"), m.Servidor, db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("PortaEmail"), m.Porta, db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("UsuarioEmail"), m.Usuario, db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("SenhaEmail"), ProtegerSegredo(m.Senha), db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("EmailRemetente"), m.Remetente, db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("NomeRemetente"), QStringLiteral("Loja"), db, true);
    Impressora(3, QString());
    TSATDto v;
    TSat *s = VendaEmitida(v);
    const TReturnBoolean r = s->EnviarEmail(QString(), m.Destinatario);
    QVERIFY(r.HasError);
    QVERIFY(!r.Mensage.isEmpty());
    QVERIFY(!recebido.contains("segredo-smtp"));
    QVERIFY(!recebido.contains("MAIL FROM"));
  }

  // The CF-e through the real sender to a server on STARTTLS: the installation's authority makes
  // its certificate trusted and the message arrives with its subject; under another authority
  // the server is refused before the log-in and gets no MAIL FROM.
  void emailPorStartTls_data()
  {
    QTest::addColumn<bool>("confiavel");
    QTest::newRow("trusted") << true;
    QTest::newRow("not trusted") << false;
  }
  // Both rows use the same server and certificate; only the authority named in the installation
  // file differs, so the outcome depends on trust alone.
  void emailPorStartTls()
  {
    QFETCH(bool, confiavel);
    ServidorSmtpTeste servidor;
    QVERIFY(servidor.Iniciar());
    servidor.Configurar([this](auto &c) {
      c.usuario = QStringLiteral("loja@exemplo.com.br");
      c.senha = QStringLiteral("s3nha-do-smtp");
      c.oferecerStartTls = true;
      c.certificadoPem = fCertificados.CertificadoServidor();
      c.chavePem = fCertificados.ChaveServidor();
    });
    {
      TIniFile inst(ArquivoInstalacao());
      inst.WriteString(QStringLiteral("Email"), QStringLiteral("CertificadoCA"),
                       confiavel ? fCertificados.ArquivoCA() : fCertificados.ArquivoCAEstranha());
      inst.Gravar();
    }
    DefinirEnvioEmailSat(nullptr);
    fBanco.LimparConfig();
    QSqlDatabase &db = TConnectionFactory::GetInstance();
    SetConfig(QStringLiteral("Email"), QStringLiteral("ServidorSMTP"), QStringLiteral("localhost"), db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("PortaEmail"), servidor.Porta(), db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("UsuarioEmail"), QStringLiteral("loja@exemplo.com.br"), db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("SenhaEmail"), ProtegerSegredo(QStringLiteral("s3nha-do-smtp")), db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("EmailRemetente"), QStringLiteral("loja@exemplo.com.br"), db, false);
    SetConfig(QStringLiteral("Email"), QStringLiteral("NomeRemetente"), QStringLiteral("Loja"), db, true);
    Impressora(3, QString());
    TSATDto v;
    TSat *s = VendaEmitida(v);
    const TReturnBoolean r = s->EnviarEmail(QString(), QStringLiteral("fulano@exemplo.com.br"));
    // One session in both rows: after a refused certificate the sender does not connect again.
    QCOMPARE(servidor.Sessoes().size(), 1);
    const ServidorSmtpTeste::Sessao sessao = servidor.Sessoes().first();
    // Holds for both rows: what travelled before encryption contains neither the password nor the
    // envelope, in upper or lower case.
    QVERIFY(!sessao.emClaro.contains("s3nha-do-smtp"));
    QVERIFY(!sessao.emClaro.toUpper().contains("MAIL FROM"));
    if (!confiavel) {
      QVERIFY(r.HasError);
      QVERIFY(!r.Value);
      QVERIFY2(r.Mensage.startsWith(QStringLiteral("O certificado do servidor de e-mail não é confiável")),
               qPrintable(r.Mensage));
      // -1 means that the session never became encrypted. For a trusted server the value is a
      // position above zero, as the commands up to STARTTLS come first.
      QCOMPARE(sessao.inicioTls, qsizetype(-1));
      QVERIFY(sessao.usuario.isEmpty());
      QVERIFY(sessao.de.isEmpty());
      // The checks below describe a delivered message and hold only for the trusted row.
      return;
    }
    QCOMPARE(r.Mensage, QString());
    QVERIFY(r.Value);
    QVERIFY(sessao.inicioTls > 0);
    QCOMPARE(sessao.senha, QStringLiteral("s3nha-do-smtp"));
    QCOMPARE(sessao.para, QList<QByteArray>{"<fulano@exemplo.com.br>"});
    // The line breaks on both sides make this match the complete header line, so a subject that
    // was cut, folded or encoded would fail.
    const QByteArray assunto = "\r\nSubject: " + QStringLiteral("Restaurante Bom Sabor Ltda - Nota Fiscal NF: %1").arg(v.NumCFe).toUtf8() + "\r\n";
    QVERIFY2(sessao.mensagem.contains(assunto), sessao.mensagem.left(800).constData());
    QVERIFY(sessao.mensagem.contains(QByteArray("filename=\"" + v.Chave.toUtf8() + "-cfe.xml\"")));
  }
};
VZ_TEST(TestExtratoSAT)

#include "tst_ExtratoSAT.moc"
