// The main window's own commands: release tokens, the support's WhatsApp, a new company's file,
// the SAT/MFe maintenance and the production gate.
#include "ApoioComandos.h"

#include "foundation/CodigoSuporte.h"
#include "core/Dialogos.h"
#include "core/Pastas.h"
#include "foundation/SelecaoEmpresa.h"
#include "shell/ComandosPrincipal.h"
#include "platform/ui/RegistroTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace comandosteste;

// The release tokens: made once, kept scrambled and committed, shown for 10 seconds.
class TestComandosTokens : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
  }
  void cleanupTestCase() { fA.Terminar(); }

  void tokenNovoEGuardado_data()
  {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("rotulo");
    QTest::newRow("cliente") << u"okenCliente1Click"_s << u"SenhaCliente"_s << u"Token para liberação do Cliente:"_s;
    QTest::newRow("desconto") << u"okenDesconto1Click"_s << u"SenhaDesconto"_s
                              << u"Token para liberação do Desconto:"_s;
  }
  void tokenNovoEGuardado()
  {
    QFETCH(QString, comando);
    QFETCH(QString, chave);
    QFETCH(QString, rotulo);
    Executar(fA.Conexao(), u"DELETE FROM configuracoes WHERE chave = '%1'"_s.arg(chave.toUpper()));
    Executar(fA.Conexao(), u"COMMIT"_s);
    DialogosRoteiro::Guarda op;
    QVERIFY(ExecutarComando(comando));
    const DialogosRoteiro::Chamada c = op->Ultima();
    QCOMPARE(c.rotina, u"MensagemTempo"_s);
    QCOMPARE(c.titulo, fA.Janela->windowTitle());
    QCOMPARE(c.segundos, 10);
    QCOMPARE(c.tipo, 3);
    const QStringList linhas = c.texto.split(u'\r');
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas.at(0), rotulo);
    const QString token = linhas.at(1);
    QVERIFY2(QRegularExpression(u"^[0-9]{4}$"_s).match(token).hasMatch(), qPrintable(token));
    // Another station reads it at once, scrambled.
    const QString guardado = fA.ConfigOutra(u"InfoGeral"_s, chave);
    QVERIFY(guardado != token);
    QCOMPARE(Descriptografar(guardado, ChaveCifra(), 2), token);
    // The second click shows the same one.
    QVERIFY(ExecutarComando(comando));
    QCOMPARE(op->Ultima().texto, c.texto);
  }

  // A token renewed by another station (a release used it) is the one shown.
  void tokenRenovadoEmOutraEstacao()
  {
    SetConfig(u"InfoGeral"_s, u"SenhaDesconto"_s, Criptografar(u"8531"_s, ChaveCifra(), 2), fA.Outra, true);
    DialogosRoteiro::Guarda op;
    QVERIFY(ExecutarComando(u"okenDesconto1Click"_s));
    QCOMPARE(op->Ultima().texto, u"Token para liberação do Desconto:\r8531"_s);
  }
};
VZ_TEST(TestComandosTokens)

// The support's WhatsApp: the installation's number replaces a missing one, the company's name
// and CNPJ arrive as they are stored.
class TestComandosWhatsApp : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;
  QList<QUrl> fAbertos;

public slots:
  void abrirEndereco(const QUrl &url) { fAbertos << url; }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
    fA.Instalacao(u"Suporte"_s, u"WhatsApp"_s, u"11999990000"_s);
    fA.Instalacao(u"Suporte"_s, u"EnderecoWhatsApp"_s, u"https://chat.exemplo.test/"_s);
    Executar(fA.Conexao(), u"DELETE FROM empresa"_s);
    Executar(fA.Conexao(), u"INSERT INTO empresa (razaoSocial, cnpj) VALUES ('A&B #1 Ltda', '12.345.678/0001-95')"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
    QDesktopServices::setUrlHandler(u"https"_s, this, "abrirEndereco");
  }
  void cleanupTestCase()
  {
    QDesktopServices::unsetUrlHandler(u"https"_s);
    fA.Terminar();
  }
  void init() { fAbertos.clear(); }

  void endereco_data()
  {
    QTest::addColumn<QString>("guardado"); // empty: no row
    QTest::addColumn<QString>("numero");
    QTest::newRow("zero") << u"0"_s << u"11999990000"_s;
    QTest::newRow("sem linha") << QString() << u"11999990000"_s;
    QTest::newRow("número guardado") << u"21988887777"_s << u"21988887777"_s;
  }
  void endereco()
  {
    QFETCH(QString, guardado);
    QFETCH(QString, numero);
    Executar(fA.Conexao(), u"DELETE FROM configuracoes WHERE chave = 'WHATSAPP'"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
    if (!guardado.isEmpty())
      fA.Config(u"InfoGeral"_s, u"WhatsApp"_s, guardado);
    DialogosRoteiro::Guarda op;
    QVERIFY(ExecutarComando(u"imgWhatsClick"_s));
    QCOMPARE(fAbertos.size(), 1);
    const QUrl url = fAbertos.first();
    QCOMPARE(url.host(), u"chat.exemplo.test"_s);
    QCOMPARE(url.path(), u"/send"_s);
    const QUrlQuery q(url);
    QCOMPARE(q.queryItems().size(), 2);
    QCOMPARE(q.queryItemValue(u"phone"_s, QUrl::FullyDecoded), u"55"_s + numero);
    QCOMPARE(q.queryItemValue(u"text"_s, QUrl::FullyDecoded),
             u"Olá, sou da empresa: *A&B #1 Ltda* de CNPJ: *12.345.678/0001-95*. Gostaria de tirar uma dúvida."_s);
    // The name's "&" and "#" travel encoded, so they neither end the value nor the query.
    QVERIFY(url.toString(QUrl::FullyEncoded).contains(u"A%26B%20%231%20Ltda"_s));
    QCOMPARE(fA.ConfigOutra(u"InfoGeral"_s, u"WhatsApp"_s), numero);
    QVERIFY(op->Chamadas().isEmpty());
  }

  void semNumeroNaInstalacao()
  {
    fA.Instalacao(u"Suporte"_s, u"WhatsApp"_s, QString());
    fA.Config(u"InfoGeral"_s, u"WhatsApp"_s, u"0"_s);
    try {
      ExecutarComando(u"imgWhatsClick"_s);
      QFAIL("no error");
    } catch (const EParamError &e) {
      QVERIFY(e.Message().contains(u"[Suporte]"_s));
    }
    QVERIFY(fAbertos.isEmpty());
    QCOMPARE(fA.ConfigOutra(u"InfoGeral"_s, u"WhatsApp"_s), u"0"_s);
    fA.Instalacao(u"Suporte"_s, u"WhatsApp"_s, u"11999990000"_s);
  }
};
VZ_TEST(TestComandosWhatsApp)

// "Nova Empresa": a copy of a base file beside the program under the short name typed.
class TestComandosNovaEmpresa : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;
  QTemporaryDir fFora;
  QString fBase;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
    fBase = fFora.filePath(u"base.cfg"_s);
    QFile f(fBase);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[SERVIDOR]\nDatabase=loja\n");
  }
  void cleanupTestCase() { fA.Terminar(); }

  void criaOArquivo()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(fBase);
    op->Responder(u"  Loja 2 "_s);
    QVERIFY(ExecutarComando(u"NovaEmpresa1Click"_s));
    const QString criado = QDir(PastaPrograma()).filePath(u"VRZM Loja 2.cfg"_s);
    QFile f(criado);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[SERVIDOR]\nDatabase=loja\n"));
    QCOMPARE(op->Chamadas(u"AbrirArquivo"_s).first().titulo, u"Selecione o arquivo de base"_s);
    QCOMPARE(op->Chamadas(u"InputTexto"_s).first().texto, u"Informe resumidamente o nome da empresa"_s);
    QCOMPARE(op->Ultima().texto,
             u"Arquivo de empresa criado com sucesso!\rPor favor use o Gerenciador do Vorda para configurar o arquivo."_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    const TSelecaoEmpresa escolha(u"VRZM"_s, PastaPrograma());
    QVERIFY(escolha.Arquivos().contains(QDir::cleanPath(criado)) || escolha.Arquivos().contains(criado));
  }

  // Names that are blank or leave the program folder are asked again.
  void nomesRecusados()
  {
    DialogosRoteiro::Guarda op;
    op->Responder(fBase);
    for (const QString &n : {u"   "_s, u"../x"_s, u"a/b"_s, u"c\\d"_s, u"e\tf"_s})
      op->Responder(n);
    op->Responder(u"Loja 3"_s);
    QVERIFY(ExecutarComando(u"NovaEmpresa1Click"_s));
    QCOMPARE(op->Chamadas(u"InputTexto"_s).size(), 6);
    QVERIFY(QFile::exists(QDir(PastaPrograma()).filePath(u"VRZM Loja 3.cfg"_s)));
    QVERIFY(!QFile::exists(QDir(PastaPrograma()).filePath(u"../x.cfg"_s)));
    QVERIFY(!QFile::exists(QDir(PastaPrograma()).filePath(u"VRZM ../x.cfg"_s)));
  }

  void cancelado_data()
  {
    QTest::addColumn<QVariantList>("respostas");
    QTest::newRow("arquivo") << QVariantList{QString()};
    QTest::newRow("nome") << QVariantList{u"<base>"_s, QVariant()};
  }
  void cancelado()
  {
    QFETCH(QVariantList, respostas);
    const QStringList antes = QDir(PastaPrograma()).entryList(QDir::Files);
    DialogosRoteiro::Guarda op;
    for (const QVariant &r : respostas)
      op->Responder(r == u"<base>"_s ? QVariant(fBase) : r);
    QVERIFY(ExecutarComando(u"NovaEmpresa1Click"_s));
    QVERIFY(op->Chamadas(u"Mensagem"_s).isEmpty());
    QCOMPARE(QDir(PastaPrograma()).entryList(QDir::Files), antes);
  }

  // A folder the program may not write: the failure and its reason, never the success text.
  void pastaSomenteLeitura()
  {
    QTemporaryDir pasta;
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The superuser writes in any folder: a file system that takes no new files plays it.
    const QString home = ::geteuid() == 0 ? u"/proc"_s : pasta.path();
    const QByteArray antes = qgetenv("VZ_HOME");
    qputenv("VZ_HOME", home.toUtf8());
    DialogosRoteiro::Guarda op;
    op->Responder(fBase);
    op->Responder(u"Loja 4"_s);
    const bool ok = ExecutarComando(u"NovaEmpresa1Click"_s);
    qputenv("VZ_HOME", antes);
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(ok);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONERROR));
    QVERIFY2(op->Ultima().texto.startsWith(u"Não foi possível criar o arquivo da empresa.\r"_s), qPrintable(op->Ultima().texto));
    QVERIFY(op->Ultima().texto.contains(u"VRZM Loja 4.cfg"_s));
  }
};
VZ_TEST(TestComandosNovaEmpresa)

namespace {

// The SAT/MFe device as the maintenance commands see it.
class SatManutencaoFalso final : public ISat
{
public:
  QStringList Chamadas;
  sat::TResposta Resposta;
  sat::TSatStatus Status;
  QString Falha; // raised by every operation when set

  bool Ativo() override { return true; }
  QString AtualizarSoftwareSAT() override { return Chamar(u"AtualizarSoftwareSAT"_s), u"Software atualizado"_s; }
  void ExtrairLogs(const QString &arquivo) override { Chamar(u"ExtrairLogs "_s + QFileInfo(arquivo).fileName()); }
  void ComunicarSertificado(const QString &arquivo) override
  {
    Chamar(u"ComunicarSertificado "_s + QFileInfo(arquivo).fileName());
  }
  void BloquearSat() override { Chamar(u"BloquearSat"_s); }
  void DesbloquearSat() override { Chamar(u"DesbloquearSat"_s); }
  sat::TSatStatus GetStatusOperacional() override { return Chamar(u"GetStatusOperacional"_s), Status; }
  QString ConsultarSat() override { return Chamar(u"ConsultarSat"_s), u"08000 SAT em operação"_s; }
  bool TesteFimAFim() override { return Chamar(u"TesteFimAFim"_s), true; }
  sat::TResposta GetResposta() override { return Chamar(u"GetResposta"_s), Resposta; }

private:
  void Chamar(const QString &o)
  {
    Chamadas << o;
    if (!Falha.isEmpty())
      throw Exception(Falha);
  }
};

} // namespace

// The SAT/MFe maintenance: questions, the answer line, the status report and the one error text.
class TestComandosSat : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;
  SatManutencaoFalso *fSat = nullptr;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
  }
  void cleanupTestCase() { fA.Terminar(); }
  void init()
  {
    auto sat = std::make_unique<SatManutencaoFalso>();
    fSat = sat.get();
    fSat->Resposta.CodigoDeRetorno = 4000;
    fSat->Resposta.MensagemRetorno = u"Equipamento bloqueado pelo contribuinte"_s;
    servicos::SetSatAtivo(std::move(sat));
  }

  void comandos_data()
  {
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QVariantList>("respostas");
    QTest::addColumn<QStringList>("chamadas");
    QTest::addColumn<QStringList>("textos"); // every Mensagem, in order
    const QString pergunta = u"Deseja bloquear o SAT?"_s;
    QTest::newRow("bloquear: não") << u"Bloquear1Click"_s << QVariantList{IDNO} << QStringList{}
                                   << QStringList{pergunta};
    QTest::newRow("bloquear: sim") << u"Bloquear1Click"_s << QVariantList{IDYES}
                                   << QStringList{u"BloquearSat"_s, u"GetResposta"_s}
                                   << QStringList{pergunta, u"04000 Equipamento bloqueado pelo contribuinte"_s};
    QTest::newRow("desbloquear") << u"Desbloquear1Click"_s << QVariantList{IDYES}
                                 << QStringList{u"DesbloquearSat"_s, u"GetResposta"_s}
                                 << QStringList{u"Deseja desbloquear o SAT?"_s,
                                                u"04000 Equipamento bloqueado pelo contribuinte"_s};
    QTest::newRow("teste fim a fim: não") << u"esteFimaFim1Click"_s << QVariantList{IDNO} << QStringList{}
                                          << QStringList{u"Deseja executar o Teste Fim a Fim?"_s};
    QTest::newRow("atualizar") << u"AtualizarSATMFe1Click"_s << QVariantList{IDYES}
                               << QStringList{u"AtualizarSoftwareSAT"_s}
                               << QStringList{u"Deseja atualizar o software básico do SAT?"_s, u"Software atualizado"_s};
    QTest::newRow("consultar") << u"ConsultarSATMFe1Click"_s << QVariantList{} << QStringList{u"ConsultarSat"_s}
                               << QStringList{u"08000 SAT em operação"_s};
    QTest::newRow("extrair logs") << u"ExtrairLogs1Click"_s << QVariantList{u"/tmp/SAT_LOG.txt"_s}
                                  << QStringList{u"ExtrairLogs SAT_LOG.txt"_s} << QStringList{u"Log extraido."_s};
    QTest::newRow("extrair logs: cancelado") << u"ExtrairLogs1Click"_s << QVariantList{QString()} << QStringList{}
                                             << QStringList{};
    QTest::newRow("comunicar certificado") << u"ComunicarCertificado1Click"_s << QVariantList{u"/tmp/sat.cer"_s}
                                           << QStringList{u"ComunicarSertificado sat.cer"_s} << QStringList{};
  }
  void comandos()
  {
    QFETCH(QString, comando);
    QFETCH(QVariantList, respostas);
    QFETCH(QStringList, chamadas);
    QFETCH(QStringList, textos);
    DialogosRoteiro::Guarda op;
    for (const QVariant &r : respostas)
      op->Responder(r);
    QVERIFY(ExecutarComando(comando));
    QCOMPARE(fSat->Chamadas, chamadas);
    QCOMPARE(op->Textos({u"Mensagem"_s}), textos);
  }

  // The report: 17 labelled lines, dates and times in full.
  void statusOperacional()
  {
    sat::TSatStatus &s = fSat->Status;
    s.NumSerie = u"900004019"_s;
    s.LanMac = u"00:11:22:33:44:55"_s;
    s.StatusLan = sat::sslCONECTADO;
    s.NivelBateria = sat::snbALTO;
    s.MtTotal = u"2 GB"_s;
    s.MtUsada = u"30 MB"_s;
    s.DhAtual = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7));
    s.VerSB = u"01.03.00"_s;
    s.VerLayout = u"00.07"_s;
    s.UltimoCFe = u"CFe35261212345678000195590009000040190001234567"_s;
    s.ListaInicial = u"000001"_s;
    s.ListaFinal = u"000123"_s;
    s.DhCFe = QDateTime(QDate(2026, 12, 16), QTime(23, 59, 1));
    s.DhUltima = QDateTime(QDate(2026, 12, 17), QTime(8, 0, 0));
    s.CertEmissao = QDateTime(QDate(2025, 1, 2), QTime(0, 0, 0));
    s.CertVencimento = QDateTime(QDate(2030, 1, 2), QTime(0, 0, 0));
    s.EstadoOperacao = sat::sepDESBLOQUEADO;
    DialogosRoteiro::Guarda op;
    QVERIFY(ExecutarComando(u"ConsultarStatusOperacional1Click"_s));
    QCOMPARE(op->Ultima().titulo, u"Retorno do status operacional"_s);
    QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    const QString esperado = u"\rRETORNO DO STATUS OPERACIONAL\r\r"
                             "NSERIE.........: 900004019\r"
                             "LAN_MAC........: 00:11:22:33:44:55\r"
                             "STATUS_LAN.....: "_s + sat::TSatStatus::StatusLanToStr(sat::sslCONECTADO) +
                             u"\rNIVEL_BATERIA..: "_s + sat::TSatStatus::NivelBateriaToStr(sat::snbALTO) +
                             u"\rMT_TOTAL.......: 2 GB\r"
                             "MT_USADA.......: 30 MB\r"
                             "DH_ATUAL.......: 17/12/2026 09:05:07\r"
                             "VER_SB.........: 01.03.00\r"
                             "VER_LAYOUT.....: 00.07\r"
                             "ULTIMO_CFe.....: CFe35261212345678000195590009000040190001234567\r"
                             "LISTA_INICIAL..: 000001\r"
                             "LISTA_FINAL....: 000123\r"
                             "DH_CFe.........: 16/12/2026 23:59:01\r"
                             "DH_ULTIMA......: 17/12/2026 08:00:00\r"
                             "CERT_EMISSAO...: 02/01/2025 00:00:00\r"
                             "CERT_VENCIMENTO: 02/01/2030 00:00:00\r"
                             "ESTADO_OPERACAO: "_s +
                             sat::TSatStatus::EstadoOperacaoToStr(sat::sepDESBLOQUEADO) + u"\r"_s;
    QCOMPARE(op->Ultima().texto, esperado);
    QCOMPARE(op->Ultima().texto.count(u": "_s), 17);
  }

  void erros_data()
  {
    // Without a SAT the message says where one is configured.
    const QString semSat = u"Nenhum SAT/MFe configurado nesta estação.\rConfigure-o em Manutenção > Configurações "
                           "(código de suporte do dia), aba SAT/MFe: \"Equipamento\", \"Modelo\" e \"Nome DLL - SAT:\"; "
                           "vale a partir do próximo início do programa."_s;
    QTest::addColumn<bool>("semSat");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem SAT") << true << u"Bloquear1Click"_s << u"Bloquear"_s
                             << semSat;
    QTest::newRow("sem SAT, status") << true << u"ConsultarStatusOperacional1Click"_s
                                     << u"ConsultarStatusOperacional"_s << semSat;
    QTest::newRow("falha do equipamento") << false << u"esteFimaFim1Click"_s << u"TesteFimaFim"_s
                                          << u"porta usb fechada"_s;
  }
  void erros()
  {
    QFETCH(bool, semSat);
    QFETCH(QString, comando);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    if (semSat)
      servicos::SetSatAtivo(nullptr);
    else
      fSat->Falha = mensagem;
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    try {
      ExecutarComando(comando);
      QFAIL("no error");
    } catch (const Exception &e) {
      QCOMPARE(e.Message(), u"TfrmPrincipal."_s + nome + u": \rSAT/MFe não inicializado\r"_s + mensagem);
    }
  }
};
VZ_TEST(TestComandosSat)

// "Produção" opens the production list unless the module is off; the screens of other parts of
// the system open when registered, else a message says so.
class TestComandosTelas : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
  }
  void cleanupTestCase() { fA.Terminar(); }
  void cleanup()
  {
    for (QMdiSubWindow *s : fA.Janela->AreaMDI()->subWindowList())
      s->close();
    ProcessarComandos();
  }

  void producao_data()
  {
    QTest::addColumn<QString>("valor"); // "<nenhum>": no row
    QTest::addColumn<bool>("abre");
    QTest::newRow("N") << u"N"_s << false;
    QTest::newRow("sem linha") << u"<nenhum>"_s << false;
    QTest::newRow("vazio") << QString() << true;
    QTest::newRow("S") << u"S"_s << true;
  }
  void producao()
  {
    QFETCH(QString, valor);
    QFETCH(bool, abre);
    RegistrarTela(u"TlstProducaoLancamento"_s, [](QWidget *pai) -> QWidget * {
      auto *w = new QWidget(pai);
      w->setProperty("vzClasse", u"TlstProducaoLancamento"_s);
      return w;
    });
    Executar(fA.Conexao(), u"DELETE FROM configuracoes WHERE chave = 'MODULO_PRODUCAO'"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
    if (valor != u"<nenhum>")
      SetConfig(u"Estoque"_s, u"MODULO_PRODUCAO"_s, valor, fA.Outra, true);
    DialogosRoteiro::Guarda op;
    QVERIFY(ExecutarComando(u"Produo1Click"_s));
    QCOMPARE(bool(MDI()->FindForm(u"TlstProducaoLancamento"_s, QString())), abre);
    if (abre) {
      QVERIFY(op->Chamadas().isEmpty());
    } else {
      QCOMPARE(op->Ultima().texto,
               u"Por favor ative o módulo de produção em Manutenção > Configurações > na aba Geral.\r"
               "Marque \"Calcular estoque da produção própria\" e\r"
               "Marque \"Ativar módulo de produção\""_s);
      QCOMPARE(op->Ultima().estilo, int(MB_ICONINFORMATION));
    }
  }

  // The price-checker file: the terminal's object writes it into the folder chosen; its outcome is
  // shown with an error or an information icon.
  void gertec_data()
  {
    QTest::addColumn<int>("terminal"); // 0 the stock's own writer, 1 succeeds, 2 fails
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("estilo");
    // Nothing registered: the stock's writer answers, here for a folder that is not there.
    QTest::newRow("escritor do estoque") << 0 << u"pasta não encontrada.\r{pasta}"_s << int(MB_ICONERROR);
    QTest::newRow("gravado") << 1 << u"Arquivo gerado."_s << int(MB_ICONINFORMATION);
    QTest::newRow("falhou") << 2 << u"Nenhum produto com código de barras."_s << int(MB_ICONERROR);
  }
  void gertec()
  {
    QFETCH(int, terminal);
    QFETCH(QString, texto);
    QFETCH(int, estilo);
    struct TerminalFalso : ITerminalConsulta
    {
      bool Falhar = false;
      QString *Pasta = nullptr;
      TReturnBoolean Salvar(const QString &pasta) override
      {
        *Pasta = pasta;
        TReturnBoolean r;
        r.HasError = Falhar;
        r.Value = !Falhar;
        r.Mensage = Falhar ? u"Nenhum produto com código de barras."_s : u"Arquivo gerado."_s;
        return r;
      }
    };
    auto pasta = std::make_shared<QString>();
    servicos::RegistrarTerminalConsulta(nullptr);
    if (terminal)
      servicos::RegistrarTerminalConsulta([terminal, pasta](QSqlDatabase &) {
        auto t = std::make_unique<TerminalFalso>();
        t->Falhar = terminal == 2;
        t->Pasta = pasta.get();
        return t;
      });
    QTemporaryDir raiz;
    const QString semPasta = raiz.filePath(u"bd"_s);
    DialogosRoteiro::Guarda op;
    op->Responder(0);
    op->Responder(terminal ? u"/tmp/bd/PRICETAB.TXT"_s : semPasta + u"/PRICETAB.TXT"_s);
    QVERIFY(ExecutarComando(u"Gertec1Click"_s));
    QCOMPARE(op->Ultima().texto, QString(texto).replace(u"{pasta}"_s, semPasta));
    QCOMPARE(op->Ultima().estilo, estilo);
    if (terminal) {
      QCOMPARE(*pasta, u"/tmp/bd"_s);
      const DialogosRoteiro::Chamada aviso = op->Chamadas(u"MensagemTempo"_s).value(0);
      QCOMPARE(aviso.titulo, u"Arquivo para terminal de consulta"_s);
      QCOMPARE(aviso.segundos, 2);
      const DialogosRoteiro::Chamada dialogo = op->Chamadas(u"SalvarArquivo"_s).value(0);
      QCOMPARE(dialogo.titulo, u"Arquivo para terminal de consulta de preço"_s);
      QVERIFY(dialogo.texto.endsWith(u"/PRICETAB.TXT"_s));
    }
  }

  // The VFP-e screen sends through the SAT object: with none configured it does not open.
  void vfpeSemSat()
  {
    DialogosRoteiro::Guarda op;
    QVERIFY(ExecutarComando(u"ransmitirVFPe1Click"_s));
    QCOMPARE(op->Ultima().texto, u"TfrmPrincipal.ransmitirVFPe1Click: \rSAT/MFe não inicializado\r"
                                 "Nenhum SAT/MFe configurado nesta estação.\rConfigure-o em Manutenção > Configurações (código de "
                                 "suporte do dia), aba SAT/MFe: \"Equipamento\", \"Modelo\" e \"Nome DLL - SAT:\"; vale "
                                 "a partir do próximo início do programa."_s);
  }

  // The settings screen: the support's code opens it; a wrong one is refused; an open one is left
  // alone without asking.
  void configuracoes()
  {
    RegistrarTela(u"TfrmConfiguracoes"_s, [](QWidget *pai) -> QWidget * {
      auto *w = new QWidget(pai);
      w->setProperty("vzClasse", u"TfrmConfiguracoes"_s);
      return w;
    });
    {
      DialogosRoteiro::Guarda op;
      op->Responder(u"errada"_s);
      QVERIFY(ExecutarComando(u"Configuraes1Click"_s));
      QCOMPARE(op->Ultima().texto, u"Somente o suporte técnico tem acesso."_s);
      QVERIFY(!MDI()->FindForm(u"TfrmConfiguracoes"_s, QString()));
    }
    {
      DialogosRoteiro::Guarda op;
      op->Responder(GerarSenhaSuporte());
      QVERIFY(ExecutarComando(u"Configuraes1Click"_s));
      QVERIFY(MDI()->FindForm(u"TfrmConfiguracoes"_s, QString()));
    }
    DialogosRoteiro::Guarda op;
    QVERIFY(ExecutarComando(u"Configuraes1Click"_s));
    QVERIFY(op->Chamadas().isEmpty());
  }
};
VZ_TEST(TestComandosTelas)

#include "tst_ComandosPrincipal.moc"
