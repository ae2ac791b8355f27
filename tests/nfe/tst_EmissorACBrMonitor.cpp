#include "ApoioTrocaArquivos.h"
#include "fiscal/nfe/EmissorACBrMonitor.h"
#include "core/Clock.h"
#include "platform/nfe/LeitorNFe.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

using namespace apoionfe;
using namespace emissaonfe;

// The monitor's folders in the test's temporary folder, and the emitter set to use it.
class AmbienteMonitor
{
public:
  AmbienteEmissor amb;
  ParPasta par;

  QString Pasta(const char *nome) const { return amb.pasta.filePath(QLatin1String(nome)) + u'/'; }

  void Padrao()
  {
    par.Desligar();
    amb.Padrao();
    for (const char *p : {"Enviar", "Aguardando", "Retorno"}) {
      QDir(Pasta(p)).removeRecursively();
      QDir().mkpath(Pasta(p));
    }
    TEmpresa &e = Empresa();
    e.Enviar = amb.pasta.filePath(QStringLiteral("Enviar")) + u'\\';
    e.Aguardando = amb.pasta.filePath(QStringLiteral("Aguardando")) + u'\\';
    amb.Config("NFe", "EmissorNFe", QStringLiteral("2"));
    // The model command is not answered: it stays in the folder.
    par.Ignorar = {QStringLiteral("Modelo.txt")};
  }

  // The monitor answering each command file with the reply text of resposta (by command).
  void Responder(std::function<QByteArray(const QString &comando)> resposta)
  {
    par.Ligar(Pasta("Enviar"), [this, resposta](const QString &nome, const QByteArray &conteudo) {
      const QByteArray texto = resposta(QString::fromUtf8(conteudo));
      if (texto.isNull())
        return false;
      ParPasta::Escrever(Pasta("Retorno") + QFileInfo(nome).completeBaseName() + QStringLiteral("-resp.txt"), texto);
      return true;
    });
  }

  QString Comando(const QString &arquivo) const { return QString::fromUtf8(par.Recebidos.value(arquivo)); }
};

class TestEmissorACBrMonitor : public QObject
{
  Q_OBJECT
  AmbienteMonitor fMon;
  std::unique_ptr<DialogosRoteiro::Guarda> fOperador;

  TEmissorNFe *ComNota(nfe::TNFe *nota = nullptr, TTipoVendaXML tipo = TTipoVendaXML::toNFe)
  {
    TEmissorNFe *e = fMon.amb.Emissor(tipo);
    if (!e)
      return nullptr;
    const nfe::TNFe n = CarregarNota(e);
    if (nota)
      *nota = n;
    return e;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fMon.amb.Criar());
    vz::SetWaitScale(0);
  }
  void init()
  {
    fOperador.reset();
    fMon.Padrao();
    fOperador = std::make_unique<DialogosRoteiro::Guarda>();
  }
  void cleanup() { fMon.par.Desligar(); }

  // Each instance tells the monitor the model; a stale reply to it is deleted and none awaited.
  void modeloAcadaInstancia_data()
  {
    QTest::addColumn<bool>("nfce");
    QTest::addColumn<QString>("comando");
    QTest::newRow("NF-e") << false << "NFe.SetModeloDF(55)";
    QTest::newRow("NFC-e") << true << "NFe.SetModeloDF(65)";
  }
  void modeloAcadaInstancia()
  {
    QFETCH(bool, nfce);
    QFETCH(QString, comando);
    ParPasta::Escrever(fMon.Pasta("Retorno") + QStringLiteral("Modelo-resp.txt"), "OK");
    QVERIFY(dynamic_cast<TEmissorACBrMonitor *>(fMon.amb.Emissor(nfce ? TTipoVendaXML::toNFCe : TTipoVendaXML::toNFe)));
    QFile f(fMon.Pasta("Enviar") + QStringLiteral("Modelo.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), comando);
    QVERIFY(!QFileInfo::exists(fMon.Pasta("Retorno") + QStringLiteral("Modelo-resp.txt")));
  }

  // The synchronous flag: SP, GO and BA answer NF-e batches only asynchronously.
  void comandoDeEnvio_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("nfce");
    QTest::addColumn<QString>("flag");
    QTest::newRow("NF-e in SP") << "SP" << false << "0";
    QTest::newRow("NF-e in RN") << "RN" << false << "1";
    QTest::newRow("NFC-e in SP") << "SP" << true << "1";
  }
  void comandoDeEnvio()
  {
    QFETCH(QString, uf);
    QFETCH(bool, nfce);
    QFETCH(QString, flag);
    Empresa().UF = uf;
    nfe::TNFe n;
    TEmissorNFe *e = ComNota(&n, nfce ? TTipoVendaXML::toNFCe : TTipoVendaXML::toNFe);
    QVERIFY(e);
    fMon.Responder([](const QString &) { return QByteArray("[ENVIO]\nCStat=999\nXMotivo=Rejeicao\n"); });
    e->Enviar(1, false, true);
    const QString xml = fMon.Pasta("Aguardando") + n.Chave() + QStringLiteral("-nfe.xml");
    QCOMPARE(fMon.Comando(n.Chave() + QStringLiteral("-nfe.txt")),
             QStringLiteral("NFE.ENVIARNFE(\"") + xml + QStringLiteral("\",1,1,0,1,") + flag + u')');
  }

  void envioLeAResposta_data()
  {
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("duplicidade");
    QTest::addColumn<bool>("denegada");
    QTest::addColumn<bool>("xmlFica");
    QTest::newRow("synchronous 100, note 100")
        << QByteArray("[ENVIO]\nCStat=100\nXMotivo=Autorizado o uso da NF-e\n[NFE123]\nCStat=100\nXMotivo=Autorizado o uso "
                      "da NF-e\nnProt=135210000000123\n")
        << false << "Autorizado o uso da NF-e" << false << false << false;
    QTest::newRow("duplicate") << QByteArray("[ENVIO]\nCStat=204\nXMotivo=Rejeicao: Duplicidade de NF-e\n") << true
                               << "Rejeicao: Duplicidade de NF-e" << true << false << true;
    QTest::newRow("batch 103, note denied")
        << QByteArray("[ENVIO]\nCStat=103\nXMotivo=Lote recebido\n[RETORNO]\nVersao=4.00\n[NFE123]\nCStat=302\nXMotivo=Uso "
                      "Denegado\n")
        << true << "Uso Denegado" << false << true << true;
    QTest::newRow("error text anywhere")
        << QByteArray("Processando...\nERRO: Falha na valida\xc3\xa7\xc3\xa3o &lt;cNF&gt;\n") << true
        << "Processando...\nERRO: Falha na validação <cNF>\n" << false << false << true;
  }
  void envioLeAResposta()
  {
    QFETCH(QByteArray, resposta);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    QFETCH(bool, duplicidade);
    QFETCH(bool, denegada);
    QFETCH(bool, xmlFica);
    nfe::TNFe n;
    TEmissorNFe *e = ComNota(&n);
    QVERIFY(e);
    fMon.Responder([&](const QString &) { return resposta; });
    const TReturnBoolean r = e->Enviar(1, false, true);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(e->DuplicidadeNFe(), duplicidade);
    QCOMPARE(e->NFeDenegada(), denegada);
    const QString xml = fMon.Pasta("Aguardando") + n.Chave() + QStringLiteral("-nfe.xml");
    QCOMPARE(QFileInfo::exists(xml), xmlFica);
    QVERIFY(!QFileInfo::exists(fMon.Pasta("Retorno") + n.Chave() + QStringLiteral("-nfe-resp.txt")));
    if (!erro) {
      QCOMPARE(e->ArquivoXML(), xml);
      QCOMPARE(e->GetACBrNFe().NotasFiscais.size(), 1);
    }
  }

  // A typed text is one argument of one line: quotes and control characters go.
  void textoDigitadoFicaNumaLinha()
  {
    nfe::TNFe n;
    TEmissorNFe *e = ComNota(&n);
    QVERIFY(e);
    fMon.Responder([](const QString &) {
      return QByteArray("[CANCELAMENTO]\nCStat=135\nXMotivo=Evento registrado\n[STATUS]\nXMotivo=ok\n");
    });
    const TReturnInteger r = e->CancelarNFe(QStringLiteral("Cliente \"desistiu\"\r\nNFE.StatusServico\tda compra"));
    QCOMPARE(r.Value, 135);
    QVERIFY(!r.HasError);
    const QString comando = fMon.Comando(n.Chave() + QStringLiteral("-env-canc.txt"));
    QCOMPARE(comando, QStringLiteral("NFE.CANCELARNFE(\"") + n.Chave() +
                          QStringLiteral("\",\"Cliente desistiuNFE.StatusServicoda compra\",\"33009911002506\")"));
  }

  void cancelamentoRecusado()
  {
    TEmissorNFe *e = ComNota();
    QVERIFY(e);
    fMon.Responder([](const QString &) {
      return QByteArray("[CANCELAMENTO]\nCStat=218\nXMotivo=x\n[STATUS]\nCStat=128\nXMotivo=Rejeicao: NF-e ja cancelada\n");
    });
    const TReturnInteger r = e->CancelarNFe(QStringLiteral("Cliente desistiu da compra"));
    QCOMPARE(r.Value, 218);
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("CANCELAMENTO RECUSADO\rRejeicao: NF-e ja cancelada"));
  }

  void downloadPorChave_data()
  {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("comando");
    const QString chave = NotaNFe().Chave();
    QString errada = chave;
    errada[43] = QChar(u'0' + (chave[43].digitValue() + 1) % 10);
    QTest::newRow("released") << chave
                              << QByteArray("[DISTRIBUICAODFE]\nCStat=138\nXMotivo=Documento localizado\n[RESNFE001]\nXML=<nfeProc "
                                            "versao=\"4.00\">&lt;x&gt;</nfeProc>\n")
                              << false << "Documento localizado" << "<nfeProc versao=\"4.00\"><x></nfeProc>" << true;
    QTest::newRow("not yet released")
        << chave << QByteArray("[DISTRIBUICAODFE]\nCStat=137\nXMotivo=Nenhum documento localizado\n") << true
        << "Nenhum documento localizado, aguarde a Sefaz liberar o documento para download." << "" << true;
    QTest::newRow("wrong check digit") << errada << QByteArray()
                                       << true << "A chave informada é inválida." << "" << false;
  }
  void downloadPorChave()
  {
    QFETCH(QString, chave);
    QFETCH(QByteArray, resposta);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    QFETCH(QString, valor);
    QFETCH(bool, comando);
    TEmissorNFe *e = fMon.amb.Emissor(TTipoVendaXML::toNFe, TTipoOperacao::toDownload);
    QVERIFY(e);
    fMon.Responder([&](const QString &) { return resposta; });
    const TReturnString r = e->DownloadNFe(chave);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(r.Value, valor);
    QCOMPARE(fMon.par.Recebidos.contains(chave + QStringLiteral("-ped-nfe.txt")), comando);
    if (comando)
      QCOMPARE(fMon.Comando(chave + QStringLiteral("-ped-nfe.txt")),
               QStringLiteral("NFe.DistribuicaoDFePorChaveNFe(\"35\", \"33009911002506\", \"") + chave + QStringLiteral("\")"));
  }

  // One key's manifestation: the event is handed over as a file, which goes once answered.
  void manifestacaoDeUmaChave()
  {
    TEmissorNFe *e = fMon.amb.Emissor(TTipoVendaXML::toNFe, TTipoOperacao::toDownload);
    QVERIFY(e);
    const QString chave = NotaNFe().Chave();
    const QString xml = fMon.Pasta("Aguardando") + chave + QStringLiteral("-env-mdc.xml");
    QString evento;
    fMon.Responder([&](const QString &) {
      QFile f(xml);
      if (f.open(QIODevice::ReadOnly))
        evento = QString::fromUtf8(f.readAll());
      return QByteArray("[EVENTO001]\nCStat=135\nXMotivo=Evento registrado e vinculado a NF-e\n");
    });
    const TReturnBoolean r = e->ManifestacaoDestinario(TTipoManifestacao::teManifDestConfirmacao, chave);
    QVERIFY(r.Value);
    QVERIFY(!r.HasError);
    QCOMPARE(r.Mensage, QStringLiteral("Evento registrado e vinculado a NF-e"));
    QCOMPARE(fMon.Comando(chave + QStringLiteral("-env-mdc.txt")), QStringLiteral("NFe.XMLEnviarEvento(\"") + xml + QStringLiteral("\")"));
    QCOMPARE(nfe::ValorXML(evento, QStringLiteral("cOrgao")), QStringLiteral("91"));
    QCOMPARE(nfe::ValorXML(evento, QStringLiteral("tpEvento")), QStringLiteral("210200"));
    QVERIFY(!QFileInfo::exists(xml));
  }

  // The monitor not running: the last allowed check ends the wait.
  void semMonitorEsgotaOTempo_data()
  {
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<int>("checagens");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("note") << "nota" << TEmissorACBrMonitor::kChecagensNota << "ERRO AO EMITIR NOTA: Tempo de resposta excedido.";
    QTest::newRow("cancellation") << "canc" << TEmissorACBrMonitor::kChecagens
                                  << "ERRO AO TENTAR CANCELAR: Tempo de resposta excedido.";
    QTest::newRow("voiding") << "inu" << TEmissorACBrMonitor::kChecagens
                             << "ERRO AO TENTAR INUTILIZAR SEQUÊNCIA: Tempo de resposta excedido.";
  }
  void semMonitorEsgotaOTempo()
  {
    QFETCH(QString, operacao);
    QFETCH(int, checagens);
    QFETCH(QString, mensagem);
    TEmissorNFe *e = ComNota();
    QVERIFY(e);
    fMon.Responder([](const QString &) { return QByteArray(); });
    QString r;
    if (operacao == u"nota")
      r = e->Enviar(1, false, false).Mensage;
    else if (operacao == u"canc")
      r = e->CancelarNFe(QStringLiteral("Cliente desistiu da compra")).Mensage;
    else
      r = e->InutilizarSequencia(QStringLiteral("33009911002506"), QStringLiteral("Numeracao pulada"), 55, 1, 16, 20).Mensage;
    QCOMPARE(r, mensagem);
    QCOMPARE(fMon.par.Voltas, checagens - 1);
  }
};

VZ_TEST(TestEmissorACBrMonitor)

#include "tst_EmissorACBrMonitor.moc"
