// The direct emitter against the local authority program, started as a process of its own: the
// installation file points the emitter at it, nothing else does.
#include "ApoioClienteBruto.h"
#include "ApoioEmissor.h"
#include "core/Clock.h"
#include "core/Instalacao.h"
#include "fiscal/nfe/EmissorACBrNFe.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/EscritorNFe.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <signal.h>

class TestAutorizadorLocal : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  QByteArray fHomeAntes;
  apoionfe::AmbienteEmissor fAmb;
  QProcess fPrograma;
  QString fBase, fCertificado;

  // The program's next line beginning with inicio; the lines of its request log are passed over.
  QString Linha(const QString &inicio)
  {
    for (;;) {
      while (!fPrograma.canReadLine())
        if (!fPrograma.waitForReadyRead(60000))
          return QString();
      const QString l = QString::fromUtf8(fPrograma.readLine()).trimmed();
      if (l.startsWith(inicio))
        return l;
    }
  }

  // What the program's log line of the next request to servico says (its cStat and reason).
  QString Registro(const QString &servico)
  {
    const QRegularExpression forma(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d (\\S+) (.*)$"));
    for (;;) {
      while (!fPrograma.canReadLine())
        if (!fPrograma.waitForReadyRead(60000))
          return QString();
      const QRegularExpressionMatch m = forma.match(QString::fromUtf8(fPrograma.readLine()).trimmed());
      if (m.hasMatch() && m.captured(1) == servico)
        return m.captured(2);
    }
  }

  // The program's resident memory, in kB.
  qint64 Memoria() const
  {
    QFile f(QStringLiteral("/proc/%1/status").arg(fPrograma.processId()));
    if (!f.open(QIODevice::ReadOnly))
      return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
      if (l.startsWith("VmRSS:"))
        return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
  }

  void Sinal(int numero, const QString &linha)
  {
    QVERIFY(::kill(pid_t(fPrograma.processId()), numero) == 0);
    QVERIFY2(!Linha(linha).isEmpty(), qPrintable(linha));
  }

  emissaonfe::TEmissorNFe *ComNota(emissaonfe::TTipoVendaXML tipo, int numero, int tpEmis = 1, const QString &cNF = QString())
  {
    emissaonfe::TEmissorNFe *e = fAmb.Emissor(tipo);
    if (!e)
      return nullptr;
    e->GetACBrNFe().NotasFiscais.clear();
    nfe::TNFe n = tipo == emissaonfe::TTipoVendaXML::toNFe ? apoionfe::NotaNFe() : apoionfe::NotaNFCe();
    n.ide.nNF = numero;
    n.ide.cUF = 35;
    n.ide.tpEmis = tpEmis;
    if (tpEmis != 1) {
      n.ide.dhCont = n.ide.dhEmi;
      n.ide.xJust = QStringLiteral("SEFAZ indisponivel no momento");
    }
    if (!cNF.isEmpty())
      n.ide.cNF = cNF;
    n.Id.clear();
    nfe::PreencherChave(n);
    e->GetACBrNFe().CarregarXML(nfe::EscreverNFe(n));
    return e;
  }

  // A request sent by hand, with the company's certificate, and the cStat of the reply.
  int Enviar(nfe::TServicoSefaz servico, const QString &mensagem)
  {
    nfe::TRequisicaoSefaz r;
    r.url = nfe::EnderecoNaBase(nfe::EnderecoSefaz(QStringLiteral("SP"), 55, 2, servico), fBase);
    r.acao = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + nfe::NomeServico(servico);
    r.corpo = nfe::EnvelopeSoap(servico, mensagem);
    r.pfx = fAmb.cert.PfxBytes();
    r.senhaPfx = apoionfe::kSenhaPfx;
    r.autoridadesExtras = QSslCertificate::fromPath(fCertificado);
    const QString ret = nfe::MensagemDaResposta(nfe::TTransporteHttps().Enviar(r));
    const nfe::TRetorno lido = nfe::LerRetorno(ret);
    return lido.protNFe.isEmpty() || lido.protNFe.first().cStat == 0 ? lido.cStat : lido.protNFe.first().cStat;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fHome.isValid());
    fHomeAntes = qgetenv("VZ_HOME");
    qputenv("VZ_HOME", fHome.path().toUtf8());
    QVERIFY(fAmb.Criar());
    vz::SetWaitScale(0);
    // On a machine whose clock runs in UTC.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    fPrograma.setProcessEnvironment(ambiente);
    fPrograma.start(QStringLiteral(VZ_PROGRAMA_AUTORIZADOR),
                    {QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--pasta"),
                     fHome.filePath(QStringLiteral("AutorizadorLocal")), QStringLiteral("--schemas"), apoionfe::PastaSchemas()});
    QVERIFY2(fPrograma.waitForStarted(), qPrintable(fPrograma.errorString()));
    const QString ouvindo = Linha(QStringLiteral("Autorizador local (homologação) ouvindo em "));
    QVERIFY2(!ouvindo.isEmpty(), fPrograma.readAllStandardError().constData());
    fBase = ouvindo.section(u' ', -1);
    QVERIFY(fBase.startsWith(QStringLiteral("https://127.0.0.1:")));
    fCertificado = Linha(QStringLiteral("Certificado=")).mid(12);
    QVERIFY(QFileInfo::exists(fCertificado));
    // What the program says to write is what the installation holds.
    QFile ini(ArquivoInstalacao());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(("[AutorizadorLocal]\nEndereco=" + fBase + "\nCertificado=" + fCertificado + "\n").toUtf8());
  }
  void cleanupTestCase()
  {
    emissaonfe::TEmissorNFe::DeleteInstance();
    if (fPrograma.state() != QProcess::NotRunning) {
      fPrograma.terminate();
      QVERIFY(fPrograma.waitForFinished(60000));
      QCOMPARE(fPrograma.exitCode(), 0);
    }
    if (fHomeAntes.isEmpty())
      qunsetenv("VZ_HOME");
    else
      qputenv("VZ_HOME", fHomeAntes);
  }
  void init() { fAmb.Padrao(); }

  // Authorised with a protocol number the stored note keeps, a lot of one note answered at once in
  // every state; the same note again is a duplicate; the authority then knows it, cancels it once
  // (the event it stores meets the official schema) and hands it out by its key. Each request is a
  // line of the program's log with the cStat it answered.
  void autorizaEGuardaOProtocolo_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("numero");
    QTest::newRow("NFC-e") << int(emissaonfe::TTipoVendaXML::toNFCe) << 301;
    QTest::newRow("NF-e in SP") << int(emissaonfe::TTipoVendaXML::toNFe) << 302;
  }
  void autorizaEGuardaOProtocolo()
  {
    QFETCH(int, tipo);
    QFETCH(int, numero);
    emissaonfe::TEmissorNFe *e = ComNota(emissaonfe::TTipoVendaXML(tipo), numero);
    QVERIFY(e);
    const TReturnBoolean status = e->ConsultaServico();
    QVERIFY2(!status.HasError && status.Value, qPrintable(status.Mensage));
    QVERIFY2(Registro(QStringLiteral("NFeStatusServico4")).startsWith(QStringLiteral("107 ")), "status");
    const TReturnBoolean r = e->Enviar(1, false, true);
    QVERIFY2(!r.HasError && r.Value, qPrintable(r.Mensage));
    QCOMPARE(Registro(QStringLiteral("NFeAutorizacao4")), QStringLiteral("100 Autorizado o uso da NF-e"));
    const nfe::TNotaFiscal nota = e->GetACBrNFe().NotasFiscais.first();
    QCOMPARE(nota.cStat(), 100);
    QVERIFY(QRegularExpression(QStringLiteral("^135\\d{12}$")).match(nota.protocolo.nProt).hasMatch());
    QVERIFY(e->GravarXML(QString()));
    const nfe::TNFeLida gravada = nfe::LerArquivoNFe(e->ArquivoXML());
    QVERIFY(gravada.protocolo);
    QCOMPARE(gravada.protocolo->nProt, nota.protocolo.nProt);
    QCOMPARE(nfe::ValidarSchema(gravada.xml, apoionfe::PastaSchemas()), QString());

    const TReturnBoolean outra = e->Enviar(2, false, true);
    QVERIFY(outra.HasError);
    QVERIFY(e->DuplicidadeNFe());
    const TReturnBoolean consulta = e->VerificarNFe();
    QVERIFY2(!consulta.HasError && consulta.Value, qPrintable(consulta.Mensage));

    const QString chave = nota.nfe.Chave();
    QVERIFY(e->GetACBrNFe().DistribuicaoDFe(35, Empresa().CNPJ, QString(), chave));
    QCOMPARE(e->GetACBrNFe().RetDistribuicao.cStat, 138);
    QCOMPARE(nfe::LerNFe(e->GetACBrNFe().RetDistribuicao.docs.first().xml).protocolo->nProt, nota.protocolo.nProt);

    // Read back as stored: the note with the protocol of its authorisation.
    QVERIFY(!e->LerArquivoXML(e->ArquivoXML()).HasError);
    const TReturnInteger cancelada = e->CancelarNFe(QStringLiteral("Cliente desistiu da compra"));
    QCOMPARE(cancelada.Value, 135);
    QCOMPARE(Registro(QStringLiteral("NFeRecepcaoEvento4")), QStringLiteral("135 Evento registrado e vinculado a NF-e"));
    const QString evento = e->GetACBrNFe().XmlRetornoEvento;
    QCOMPARE(nfe::RaizXML(evento), QStringLiteral("procEventoNFe"));
    QCOMPARE(nfe::ValidarSchema(evento, apoionfe::PastaSchemas()), QString());
    QVERIFY2(nfe::ValorXML(evento, QStringLiteral("dhRegEvento")).endsWith(QStringLiteral("-03:00")), qPrintable(evento));
    const TReturnInteger denovo = e->CancelarNFe(QStringLiteral("Cliente desistiu da compra"));
    QCOMPARE(denovo.Value, 573);
  }

  // A range of numbers is voided once; a number already authorised is not voided.
  void inutilizaUmaVez()
  {
    emissaonfe::TEmissorNFe *e = ComNota(emissaonfe::TTipoVendaXML::toNFCe, 401);
    QVERIFY(e);
    QVERIFY(!e->Enviar(1, false, true).HasError);
    const QString cnpj = Empresa().CNPJ;
    const QString motivo = QStringLiteral("Numeracao pulada por falha do sistema");
    const TReturnBoolean r = e->InutilizarSequencia(cnpj, motivo, 65, 1, 410, 412);
    QVERIFY2(!r.HasError && r.Value, qPrintable(r.Mensage));
    const TReturnBoolean denovo = e->InutilizarSequencia(cnpj, motivo, 65, 1, 412, 415);
    QVERIFY(denovo.HasError);
    QCOMPARE(denovo.Mensage, QStringLiteral("Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ"));
    const TReturnBoolean usada = e->InutilizarSequencia(cnpj, motivo, 65, 1, 400, 401);
    QCOMPARE(usada.Mensage, QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado"));
  }

  // What the emitter would never send, sent by hand: refused with the authority's cStat.
  void recusaPedidoInvalido_data()
  {
    QTest::addColumn<int>("servico");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("cStat");
    const QString status = nfe::EscreverConsStatServ(2, 35);
    QTest::newRow("outside the schema") << int(nfe::TServicoSefaz::StatusServico)
                                        << QString(status).replace(QStringLiteral("<tpAmb>2</tpAmb>"), QStringLiteral("<tpAmb>7</tpAmb>"))
                                        << 215;
    QTest::newRow("a message of another service") << int(nfe::TServicoSefaz::Autorizacao) << status << 215;
    QTest::newRow("production") << int(nfe::TServicoSefaz::StatusServico) << nfe::EscreverConsStatServ(1, 35) << 252;
    nfe::TNFe n = apoionfe::NotaNFe();
    n.ide.nNF = 501;
    n.Id.clear();
    nfe::PreencherChave(n);
    const QString assinada =
        nfe::AssinarXML(nfe::EscreverNFe(n), QStringLiteral("infNFe"), fAmb.cert.PfxBytes(), apoionfe::kSenhaPfx);
    QString alterada = assinada;
    alterada.replace(QRegularExpression(QStringLiteral("<natOp>[^<]*</natOp>")), QStringLiteral("<natOp>Outra natureza</natOp>"));
    QTest::newRow("signature of another text") << int(nfe::TServicoSefaz::Autorizacao)
                                               << nfe::EscreverEnviNFe(1, true, {alterada}) << 297;
    QTest::newRow("one note asking for the asynchronous answer")
        << int(nfe::TServicoSefaz::Autorizacao) << nfe::EscreverEnviNFe(1, false, {assinada}) << 452;
  }
  void recusaPedidoInvalido()
  {
    QFETCH(int, servico);
    QFETCH(QString, mensagem);
    QFETCH(int, cStat);
    QCOMPARE(Enviar(nfe::TServicoSefaz(servico), mensagem), cStat);
  }

  // The same series and number under another key is refused, naming the key the authority holds;
  // an NFC-e's emission type is part of what identifies it, so its off-line twin is another note.
  void mesmoNumeroOutraChave_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("tpEmis");
    QTest::addColumn<QString>("cNF");
    QTest::addColumn<int>("cStat");
    QTest::newRow("NF-e, another emission type") << int(emissaonfe::TTipoVendaXML::toNFe) << 701 << 6 << QString() << 539;
    QTest::newRow("NF-e, another code") << int(emissaonfe::TTipoVendaXML::toNFe) << 702 << 1 << QStringLiteral("87654321") << 539;
    QTest::newRow("NFC-e, another code") << int(emissaonfe::TTipoVendaXML::toNFCe) << 703 << 1 << QStringLiteral("87654321") << 539;
    QTest::newRow("NFC-e, its off-line twin") << int(emissaonfe::TTipoVendaXML::toNFCe) << 704 << 9 << QString() << 100;
  }
  void mesmoNumeroOutraChave()
  {
    QFETCH(int, tipo);
    QFETCH(int, numero);
    QFETCH(int, tpEmis);
    QFETCH(QString, cNF);
    QFETCH(int, cStat);
    emissaonfe::TEmissorNFe *e = ComNota(emissaonfe::TTipoVendaXML(tipo), numero);
    QVERIFY(e);
    QVERIFY(!e->Enviar(1, false, true).HasError);
    const QString primeira = e->GetACBrNFe().NotasFiscais.first().nfe.Chave();
    QVERIFY(ComNota(emissaonfe::TTipoVendaXML(tipo), numero, tpEmis, cNF));
    const QString outra = e->GetACBrNFe().NotasFiscais.first().nfe.Chave();
    QVERIFY(outra != primeira);
    e->Enviar(1, false, true);
    const nfe::TProtocolo p = e->GetACBrNFe().NotasFiscais.first().protocolo;
    QCOMPARE(p.cStat, cStat);
    if (cStat == 539)
      QCOMPARE(p.xMotivo, QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe: %1]").arg(primeira));
  }

  // One client sending what no emitter sends: meanwhile another is answered at once; the first is
  // refused or cut within the time limit, and the program's memory stays within bounds.
  void resisteAoClienteHostil_data()
  {
    QTest::addColumn<QByteArray>("cabecalho");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QByteArray>("bloco");
    QTest::addColumn<int>("conexoes");
    QTest::addColumn<QByteArray>("recusa");
    const QByteArray pedido = "POST /ws/NFeStatusServico4/NFeStatusServico4.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/soap+xml; charset=utf-8\r\n";
    const QByteArray fundo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/"
                             "soap-envelope\"><soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                             "NFeStatusServico4\"><consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" +
                             QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) +
                             "</consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>";
    QTest::newRow("nested 100,000 levels")
        << pedido + "Content-Length: " + QByteArray::number(fundo.size()) + "\r\n\r\n" + fundo << qint64(0) << QByteArray() << 1
        << QByteArray("<cStat>215</cStat>");
    QTest::newRow("a body of 200 MB") << pedido + "Content-Length: 209715200\r\n\r\n" << qint64(209715200)
                                      << QByteArray(65536, 'x') << 1 << QByteArray("<cStat>214</cStat>");
    QTest::newRow("30 MB and no header end") << QByteArray("POST /ws/NFeStatusServico4/NFeStatusServico4.asmx HTTP/1.1\r\n")
                                             << qint64(30 << 20) << QByteArray("X-Enchimento: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n").repeated(1024)
                                             << 1 << QByteArray("HTTP/1.1 431");
    QTest::newRow("a header that stops half-way") << QByteArray("POST /ws/NFeStatusServico4/NFeStatusServico4.asmx HTTP/1.1\r\nHo")
                                                  << qint64(0) << QByteArray() << 1 << QByteArray();
    QTest::newRow("300 idle connections") << QByteArray() << qint64(0) << QByteArray() << 300 << QByteArray();
  }
  void resisteAoClienteHostil()
  {
    QFETCH(QByteArray, cabecalho);
    QFETCH(qint64, total);
    QFETCH(QByteArray, bloco);
    QFETCH(int, conexoes);
    QFETCH(QByteArray, recusa);
    fAmb.Config("NFe", "TimeOut", QStringLiteral("5000"));
    emissaonfe::TEmissorNFe *e = ComNota(emissaonfe::TTipoVendaXML::toNFCe, 801);
    QVERIFY(e);
    const qint64 memoria = Memoria();
    QVERIFY(memoria > 0);
    const quint16 porta = quint16(QUrl(fBase).port());
    std::vector<std::unique_ptr<apoionfe::ClienteBruto>> hostis;
    for (int i = 0; i < conexoes; ++i) {
      hostis.push_back(std::make_unique<apoionfe::ClienteBruto>());
      hostis.back()->Abrir(porta, cabecalho, total, bloco, fAmb.cert.PfxBytes(), apoionfe::kSenhaPfx);
    }
    // Under way: the channel up and the first bytes taken.
    QTRY_VERIFY_WITH_TIMEOUT(hostis.back()->socket.isEncrypted() || hostis.back()->fechado, 20000);
    QElapsedTimer relogio;
    relogio.start();
    const TReturnBoolean status = e->ConsultaServico();
    QVERIFY2(!status.HasError && status.Value, qPrintable(status.Mensage));
    QVERIFY2(relogio.elapsed() < 3000, qPrintable(QString::number(relogio.elapsed())));
    auto todosFechados = [&] {
      return std::all_of(hostis.begin(), hostis.end(), [](const auto &h) { return h->fechado; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(todosFechados(), 15000);
    for (const auto &h : hostis) {
      QVERIFY2(h->resposta.contains(recusa), h->resposta.left(300).constData());
      QVERIFY2(h->enviados < (qint64(32) << 20), qPrintable(QString::number(h->enviados)));
    }
    QVERIFY2(Memoria() - memoria < 64 * 1024, qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(memoria).arg(Memoria())));
  }

  // Out of reach on request: the emitter reports that it could not communicate; back, it works.
  void foraDoArEDeVolta()
  {
    emissaonfe::TEmissorNFe *e = ComNota(emissaonfe::TTipoVendaXML::toNFCe, 601);
    QVERIFY(e);
    Sinal(SIGUSR1, QStringLiteral("Autorizador local fora do ar"));
    const TReturnBoolean fora = e->ConsultaServico();
    QVERIFY(fora.HasError);
    QVERIFY2(fora.Mensage.startsWith(QStringLiteral("Falha na comunicação com a SEFAZ")), qPrintable(fora.Mensage));
    const TReturnBoolean semEnvio = e->Enviar(1, false, true);
    QVERIFY(semEnvio.HasError);
    QVERIFY2(semEnvio.Mensage.startsWith(QStringLiteral("Falha na comunicação com a SEFAZ")), qPrintable(semEnvio.Mensage));

    Sinal(SIGUSR2, QStringLiteral("Autorizador local no ar em ") + fBase);
    const TReturnBoolean status = e->ConsultaServico();
    QVERIFY2(!status.HasError && status.Value, qPrintable(status.Mensage));
    const TReturnBoolean r = e->Enviar(1, false, true);
    QVERIFY2(!r.HasError && r.Value, qPrintable(r.Mensage));
    QCOMPARE(e->GetACBrNFe().NotasFiscais.first().cStat(), 100);
  }
};

VZ_TEST(TestAutorizadorLocal)
#include "tst_AutorizadorLocal.moc"
