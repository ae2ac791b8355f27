// The direct emitter against the local authority program, started as a process of its own: the
// installation file points the emitter at it, nothing else does.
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

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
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

  void Sinal(int numero, const QString &linha)
  {
    QVERIFY(::kill(pid_t(fPrograma.processId()), numero) == 0);
    QVERIFY2(!Linha(linha).isEmpty(), qPrintable(linha));
  }

  emissaonfe::TEmissorNFe *ComNota(emissaonfe::TTipoVendaXML tipo, int numero)
  {
    emissaonfe::TEmissorNFe *e = fAmb.Emissor(tipo);
    if (!e)
      return nullptr;
    e->GetACBrNFe().NotasFiscais.clear();
    nfe::TNFe n = tipo == emissaonfe::TTipoVendaXML::toNFe ? apoionfe::NotaNFe() : apoionfe::NotaNFCe();
    n.ide.nNF = numero;
    n.ide.cUF = 35;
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

  // Authorised with a protocol number the stored note keeps; the same note again is a duplicate;
  // the authority then knows it, cancels it once and hands it out by its key.
  void autorizaEGuardaOProtocolo_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("numero");
    QTest::newRow("NFC-e, synchronous") << int(emissaonfe::TTipoVendaXML::toNFCe) << 301;
    QTest::newRow("NF-e in SP, with a receipt") << int(emissaonfe::TTipoVendaXML::toNFe) << 302;
  }
  void autorizaEGuardaOProtocolo()
  {
    QFETCH(int, tipo);
    QFETCH(int, numero);
    emissaonfe::TEmissorNFe *e = ComNota(emissaonfe::TTipoVendaXML(tipo), numero);
    QVERIFY(e);
    const TReturnBoolean status = e->ConsultaServico();
    QVERIFY2(!status.HasError && status.Value, qPrintable(status.Mensage));
    const TReturnBoolean r = e->Enviar(1, false, true);
    QVERIFY2(!r.HasError && r.Value, qPrintable(r.Mensage));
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
  }
  void recusaPedidoInvalido()
  {
    QFETCH(int, servico);
    QFETCH(QString, mensagem);
    QFETCH(int, cStat);
    QCOMPARE(Enviar(nfe::TServicoSefaz(servico), mensagem), cStat);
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
