#include "ApoioEmissor.h"
#include "books/ServidorSmtpTeste.h"
#include "fiscal/nfe/DanfeA4.h"
#include "fiscal/nfe/DanfeNFCe.h"
#include "foundation/BaseConfig.h"
#include "foundation/ConfigIni.h"
#include "core/Pastas.h"
#include "platform/nfe/EscritorNFe.h"
#include "printing/EmuladorEscPos.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QImage>

using namespace apoionfe;

namespace {

const QString kQrTeste =
    QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35211233009911002506650010000001231012345670|2|2|1|ABC");

// Records the pages sent to a named page printer; fails when told to.
class ImpressoraPaginaGravadora final : public emissaonfe::IImpressoraPaginaNFe
{
public:
  struct Registro
  {
    QStringList filas;
    QList<QImage> paginas;
  };
  explicit ImpressoraPaginaGravadora(std::shared_ptr<Registro> r) : fRegistro(std::move(r)) {}
  void Imprimir(const QString &impressora, const QSizeF &tamanho, const std::function<void(QPainter &)> &pintar) override
  {
    fRegistro->filas << impressora;
    QImage img(int(tamanho.width() * 8), int(tamanho.height() * 8), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(8, 8);
    pintar(p);
    fRegistro->paginas << img;
  }

private:
  std::shared_ptr<Registro> fRegistro;
};

void Gravar(const QString &arquivo, const QByteArray &texto)
{
  QFile f(arquivo);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(texto);
}

} // namespace

// Printing of the loaded note: which DANFE for which model and receipt printer, the missing-file
// dialog, printer errors and the outside DANFE program.
class TestDanfeNFe : public QObject
{
  Q_OBJECT
  AmbienteEmissor fAmb;
  QTemporaryDir fHome;
  QString fCaptura;
  std::shared_ptr<ImpressoraPaginaGravadora::Registro> fPaginas;
  QString fChave;

  // The station's configuration file with the receipt printer and the NF-e sections.
  void Estacao(int fabricante, const QByteArray &nfe = QByteArray())
  {
    Gravar(ArquivoConfiguracao(), "[MiniImpressora]\r\nfabricante=" + QByteArray::number(fabricante) +
                                      "\r\nporta=COM5\r\nimpressora=FILA_NFCE\r\n[NFE]\r\n" + nfe);
    TConfigIni::DeleteInstance();
  }

  // The note of the model loaded into the emitter from a file; contingencia issues it offline.
  emissaonfe::TEmissorNFe *Carregar(bool nfce, bool contingencia = false)
  {
    emissaonfe::TEmissorNFe *e =
        fAmb.Emissor(nfce ? emissaonfe::TTipoVendaXML::toNFCe : emissaonfe::TTipoVendaXML::toNFe);
    if (!e)
      return nullptr;
    nfe::TNFe n = nfce ? NotaNFCe() : NotaNFe();
    if (contingencia) {
      n.ide.tpEmis = 9;
      n.ide.dhCont = n.ide.dhEmi;
      n.ide.xJust = QStringLiteral("Sem acesso ao servidor da SEFAZ");
      nfe::PreencherChave(n);
    }
    fChave = n.Chave();
    if (nfce) {
      n.qrCode = kQrTeste;
      n.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    }
    const QString arquivo = fHome.filePath(n.Chave() + QStringLiteral("-nfe.xml"));
    Gravar(arquivo, nfe::EscreverNFe(n).toUtf8());
    if (e->LerArquivoXML(arquivo).HasError)
      return nullptr;
    return e;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fAmb.Criar());
    qputenv("VZ_HOME", QFile::encodeName(fHome.path()));
    SetArquivoConfiguracao(PastaPrograma() + QStringLiteral("VRZM teste.cfg"));
    fCaptura = fHome.filePath(QStringLiteral("captura.bin"));
    Gravar(PastaPrograma() + QStringLiteral("vz-instalacao.ini"), "[PortasImpressora]\nCOM5=arquivo:" + fCaptura.toUtf8() + '\n');
    fPaginas = std::make_shared<ImpressoraPaginaGravadora::Registro>();
    emissaonfe::InstalarImpressoraPaginaNFe(std::make_unique<ImpressoraPaginaGravadora>(fPaginas));
  }
  void cleanupTestCase()
  {
    emissaonfe::InstalarImpressoraPaginaNFe(nullptr);
    VisualizadorArquivos::Desinstalar();
    TConfigIni::DeleteInstance();
    SetArquivoConfiguracao(QString());
  }
  void init()
  {
    fAmb.Padrao();
    QFile::remove(fCaptura);
    *fPaginas = {};
  }

  void nfceSemImpressoraNaoImprime()
  {
    DialogosRoteiro::Guarda d;
    Estacao(3);
    auto *e = Carregar(true);
    QVERIFY(e);
    e->Imprimir();
    QVERIFY(d->Chamadas().isEmpty());
    QVERIFY(!QFileInfo::exists(fCaptura));
    QVERIFY(fPaginas->filas.isEmpty());
  }

  void nfceNaFilaNomeada()
  {
    DialogosRoteiro::Guarda d;
    Estacao(6);
    auto *e = Carregar(true);
    QVERIFY(e);
    e->Imprimir();
    QVERIFY(d->Chamadas().isEmpty());
    QCOMPARE(fPaginas->filas, QStringList{QStringLiteral("FILA_NFCE")});
    const QImage pagina = fPaginas->paginas.first();
    QVERIFY(pagina.save(vztest::ArtifactDir() + QStringLiteral("/danfe-nfce-pagina.png")));
    QCOMPARE(LerQrCodes(pagina), QStringList{kQrTeste});
  }

  // The whole key in groups and the whole query address reach the 48-column paper, wrapped; an
  // offline note says it still waits for authorisation.
  void nfceNaImpressoraDeCupom_data()
  {
    QTest::addColumn<bool>("contingencia");
    QTest::newRow("normal") << false;
    QTest::newRow("offline contingency") << true;
  }
  void nfceNaImpressoraDeCupom()
  {
    QFETCH(bool, contingencia);
    DialogosRoteiro::Guarda d;
    Estacao(1);
    auto *e = Carregar(true, contingencia);
    QVERIFY(e);
    e->Imprimir();
    QVERIFY(d->Chamadas().isEmpty());
    QFile f(fCaptura);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const TFolhaEmulada folha = TEmuladorEscPos(TFamiliaEscPos::Bematech).Decodificar(f.readAll());
    QCOMPARE(folha.erro, QString());
    QCOMPARE(folha.cortes, 1);
    const QString texto = folha.Textos().join(u'\n');
    QStringList linhas;
    for (const TLinhaEmulada &l : folha.linhas) {
      if (l.tipo != TLinhaEmulada::Texto)
        continue;
      QVERIFY2(l.texto.size() <= 48, qPrintable(l.texto));
      linhas << l.texto.trimmed();
    }
    const QString chave = emissaonfe::ChaveFormatada(fChave);
    QCOMPARE(chave.size(), 54);
    QVERIFY2(linhas.join(u' ').contains(chave), qPrintable(texto));
    QVERIFY2(linhas.join(QString()).contains(QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta")),
             qPrintable(texto));
    const qsizetype aviso = linhas.indexOf(QStringLiteral("EMITIDA EM CONTINGÊNCIA"));
    QCOMPARE(aviso >= 0, contingencia);
    if (contingencia)
      QCOMPARE(linhas.value(aviso + 1), QStringLiteral("Pendente de autorização"));
    QStringList qrs;
    for (const TLinhaEmulada &l : folha.linhas)
      if (l.tipo == TLinhaEmulada::QrCode)
        qrs << l.texto;
    QCOMPARE(qrs, QStringList{kQrTeste});
    // Four blank lines between the receipt and the cut.
    QCOMPARE(folha.Textos().mid(folha.Textos().size() - 4), QStringList(4, QStringLiteral(" ")));
    TEmuladorEscPos::Desenhar(folha).save(vztest::ArtifactDir() + QStringLiteral("/danfe-nfce-cupom-%1.png")
                                                                        .arg(QString::fromLatin1(QTest::currentDataTag())));
  }

  void a4CanceladaECCeEmPng()
  {
    DialogosRoteiro::Guarda d;
    Estacao(1);
    QDir().mkpath(vztest::ArtifactDir() + QStringLiteral("/danfe-a4"));
    auto &v = VisualizadorArquivos::Instalar(vztest::ArtifactDir() + QStringLiteral("/danfe-a4"));
    auto *e = Carregar(false);
    QVERIFY(e);
    e->Imprimir();
    QCOMPARE(v.chamadas.size(), 1);
    QVERIFY(v.chamadas[0].textos.contains(QStringLiteral("Restaurante Sabor & Cia <Matriz>")));
    QVERIFY(!v.chamadas[0].textos.contains(QStringLiteral("NF-e CANCELADA")));

    // Cancelled and corrected: the events come from files the operator points to.
    const nfe::TNFe n = NotaNFe();
    nfe::TEvento ev;
    ev.cOrgao = 35;
    ev.CNPJ = n.emitente.CNPJ;
    ev.chNFe = n.Chave();
    ev.dhEvento = Emissao().addDays(1);
    ev.tpEvento = nfe::TTipoEvento::CCe;
    ev.xCorrecao = QStringLiteral("Endereco de entrega: Rua B, 20");
    const QString arquivoEvento = fHome.filePath(QStringLiteral("evento.xml"));
    Gravar(arquivoEvento, nfe::EscreverEvento(ev).toUtf8());
    d->Responder(arquivoEvento);
    e->ImprimirCancelado();
    QCOMPARE(v.chamadas.size(), 2);
    QVERIFY(v.chamadas[1].textos.contains(QStringLiteral("NF-e CANCELADA")));
    e->ImprimirCCE();
    QCOMPARE(v.chamadas.size(), 3);
    QVERIFY(v.chamadas[2].textos.contains(QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA")));
    QVERIFY(v.chamadas[2].textos.join(u' ').contains(QStringLiteral("Rua B, 20")));
    QCOMPARE(d->Chamadas(QStringLiteral("Mensagem")).size(), 0);
    VisualizadorArquivos::Desinstalar();
  }

  void nadaCarregadoAbreODialogo()
  {
    DialogosRoteiro::Guarda d;
    Estacao(1);
    auto &v = VisualizadorArquivos::Instalar(vztest::ArtifactDir() + QStringLiteral("/danfe-dialogo"));
    auto *e = fAmb.Emissor();
    QVERIFY(e);
    e->GetACBrNFe().NotasFiscais.clear();
    d->Responder(1);          // the message
    d->Responder(QString());  // the file dialog is cancelled
    e->Imprimir();
    QCOMPARE(d->Chamadas().size(), 2);
    QCOMPARE(d->Chamadas()[0].texto, QStringLiteral("O arquivo XML não foi encontrado.\rPor favor localize o arquivo manualmente."));
    QCOMPARE(d->Chamadas()[0].titulo, QStringLiteral("DANFE"));
    QCOMPARE(d->Chamadas()[1].titulo, QStringLiteral("Selecione a NFE"));
    QVERIFY(v.chamadas.isEmpty());
    VisualizadorArquivos::Desinstalar();
  }

  void impressoraComFalhaMostraErro()
  {
    DialogosRoteiro::Guarda d;
    Estacao(1);
    Gravar(PastaPrograma() + QStringLiteral("vz-instalacao.ini"), "[PortasImpressora]\nCOM5=arquivo:/nao/existe/captura.bin\n");
    auto *e = Carregar(true);
    QVERIFY(e);
    e->Imprimir();
    Gravar(PastaPrograma() + QStringLiteral("vz-instalacao.ini"), "[PortasImpressora]\nCOM5=arquivo:" + fCaptura.toUtf8() + '\n');
    QCOMPARE(d->Chamadas().size(), 1);
    QCOMPARE(d->Chamadas()[0].texto, QStringLiteral("Erro ao imprimir, por favor verifique a impressora."));
    QCOMPARE(d->Chamadas()[0].titulo, QStringLiteral("NFe"));
    QCOMPARE(d->Chamadas()[0].estilo, 16);
  }

  void programaDanfeRecebeOArquivo()
  {
    DialogosRoteiro::Guarda d;
    const QString saida = fHome.filePath(QStringLiteral("argumentos.txt"));
    const QString programa = fHome.filePath(QStringLiteral("unidanfe.sh"));
    Gravar(programa, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + saida.toUtf8() + "'\n");
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto *e = Carregar(false);
    QVERIFY(e);

    // A missing program does nothing.
    Estacao(1, "UsarUniDANFE=1\r\nCaminhoUniDANFE=" + fHome.filePath(QStringLiteral("nao-existe")).toUtf8() + "\r\n");
    e->Imprimir();
    QVERIFY(d->Chamadas().isEmpty());

    Estacao(1, "UsarUniDANFE=1\r\nCaminhoUniDANFE=" + programa.toUtf8() + "\r\n");
    e->Imprimir();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(saida).size() > 0, 10000);
    QFile f(saida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), QStringLiteral("a=") + e->ArquivoXML());
    QVERIFY(d->Chamadas().isEmpty());
  }
};
VZ_TEST(TestDanfeNFe)

// E-mail of the note: address and server checks, and the message with the XML and the PDF.
class TestEmailNFe : public QObject
{
  Q_OBJECT
  AmbienteEmissor fAmb;
  QTemporaryDir fHome;
  ServidorSmtpTeste fSmtp;

  emissaonfe::TEmissorNFe *Emissor()
  {
    auto *e = fAmb.Emissor(emissaonfe::TTipoVendaXML::toNFe, emissaonfe::TTipoOperacao::toEnvioEmail);
    return e;
  }
  QString ArquivoNota()
  {
    const nfe::TNFe n = NotaNFe();
    const QString arquivo = fHome.filePath(n.Chave() + QStringLiteral("-nfe.xml"));
    Gravar(arquivo, nfe::EscreverNFe(n).toUtf8());
    return arquivo;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_SCHEMAS();
    QVERIFY(fAmb.Criar());
    qputenv("VZ_HOME", QFile::encodeName(fHome.path()));
    // The test server speaks plain text, which the installation allows here.
    Gravar(PastaPrograma() + QStringLiteral("vz-instalacao.ini"), "[Email]\nPermitirSemTls=1\n");
    QVERIFY(fSmtp.Iniciar());
  }
  void init()
  {
    fAmb.Padrao();
    fAmb.Config("Email", "ServidorSMTP", QStringLiteral("127.0.0.1"));
    fAmb.Config("Email", "PortaEmail", QString::number(fSmtp.Porta()));
    fAmb.Config("Email", "UsuarioEmail", fSmtp.Configuracao().usuario);
    fAmb.Config("Email", "SenhaEmail", fSmtp.Configuracao().senha);
    fAmb.Config("Email", "EmailRemetente", QStringLiteral("nfe@sabor.com.br"));
    fAmb.Config("Email", "NomeRemetente", QStringLiteral("Sabor & Cia"));
  }

  void validacoes_data()
  {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("porta");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("empty address") << QString() << QString() << QStringLiteral("Informe o Email.");
    QTest::newRow("no domain") << QStringLiteral("cliente") << QString() << QStringLiteral("Email inválido.");
    QTest::newRow("empty port") << QStringLiteral("cliente@exemplo.com.br") << QStringLiteral(" ")
                                << QStringLiteral("Dados do servidor de email inválido.");
  }
  void validacoes()
  {
    QFETCH(QString, email);
    QFETCH(QString, porta);
    QFETCH(QString, mensagem);
    if (!porta.isNull())
      fAmb.Config("Email", "PortaEmail", porta);
    auto *e = Emissor();
    QVERIFY(e);
    const TReturnBoolean r = e->EnviarEmail(ArquivoNota(), email);
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(fSmtp.Sessoes().size(), 0);
  }

  void semNotaCarregada()
  {
    auto *e = Emissor();
    QVERIFY(e);
    e->GetACBrNFe().NotasFiscais.clear();
    QCOMPARE(e->EnviarEmail(QString(), QStringLiteral("cliente@exemplo.com.br")).Mensage, QStringLiteral("Informe a xml."));
  }

  void enviaXmlEPdf()
  {
    Empresa().RazaoSocial = QStringLiteral("Restaurante Sabor & Cia");
    auto *e = Emissor();
    QVERIFY(e);
    const TReturnBoolean r = e->EnviarEmail(ArquivoNota(), QStringLiteral("cliente@exemplo.com.br"));
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QVERIFY(r.Value);
    QCOMPARE(fSmtp.Sessoes().size(), 1);
    const QByteArray msg = fSmtp.Sessoes().first().mensagem;
    QVERIFY(msg.contains("Subject: Restaurante Sabor & Cia - Nota Fiscal NF: 123"));
    const QString chave = NotaNFe().Chave();
    QVERIFY(msg.contains((chave + QStringLiteral("-nfe.xml")).toUtf8()));
    QVERIFY(msg.contains((chave + QStringLiteral("-nfe.pdf")).toUtf8()));
    QVERIFY(msg.contains("application/pdf") || msg.contains(".pdf"));
    QCOMPARE(fSmtp.Sessoes().first().para, QList<QByteArray>{"<cliente@exemplo.com.br>"});
  }

  void falhaDoServidorChegaAoChamador()
  {
    fAmb.Config("Email", "SenhaEmail", QStringLiteral("errada"));
    auto *e = Emissor();
    QVERIFY(e);
    QVERIFY_THROWS_EXCEPTION(Exception, e->EnviarEmail(ArquivoNota(), QStringLiteral("cliente@exemplo.com.br")));
  }
};
VZ_TEST(TestEmailNFe)

#include "tst_DanfeNFe.moc"
