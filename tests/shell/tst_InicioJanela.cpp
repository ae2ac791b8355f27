// The main window's steps after the log-in, its watches and its closing, on a window that is not
// shown (no start-up runs by itself).
#include "ApoioInicio.h"

#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "foundation/LabelStatus.h"
#include "stock/Estoque.h"
#include "core/Pastas.h"
#include "foundation/ValoresProcesso.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "shell/Inicio.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/screens/UPrincipal.h"
#include "shell/screens/UfrmLoginWindow.h"
#include "support/ApoioDM1.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace inicioteste;

namespace {

void ProcessarJanela()
{
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A database with the schema, the data module on it, the station's configuration file and a main
// window under a form registry.
class AmbienteJanela
{
public:
  QTemporaryDir Home;
  vztest::TestDb Db;
  std::unique_ptr<TDM1> DM;
  std::unique_ptr<TMDI> Mdi;
  TfrmPrincipal *Janela = nullptr;

  void Iniciar()
  {
    qputenv("VZ_HOME", Home.path().toUtf8());
    Db.Apagar();
    SchemaPronto(Db.Nome());
    DM = DM1NoBanco(Db.Parametros());
    SetArquivoConfiguracao(QDir(Home.path()).filePath(u"VRZM.cfg"_s));
    TConfigIni::DeleteInstance();
    ConfigIni = TConfigIni::GetInstance();
    RegistrarFalsos();
  }
  void Terminar()
  {
    NovaJanela(false);
    servicos::ReiniciarParaTestes();
    tef::SetTEFAtivo(nullptr);
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
    TControleCaixa::ResetInstanceForTests();
    DM.reset();
    vz::ClearFixedNow();
  }
  void NovaJanela(bool criar = true)
  {
    if (Janela) {
      for (QMdiSubWindow *s : Janela->AreaMDI()->subWindowList())
        s->close();
      ProcessarJanela();
      delete Janela;
      Janela = nullptr;
    }
    SetMDI(nullptr);
    Mdi.reset();
    if (!criar)
      return;
    Mdi = std::make_unique<TMDI>();
    Janela = new TfrmPrincipal;
    Janela->resize(1100, 700);
    Mdi->SetFormPai(Janela->AreaMDI());
    SetMDI(Mdi.get());
  }
  QSqlDatabase &Conexao() { return DM->FDConnection(); }
  void Config(const QString &grupo, const QString &chave, const QVariant &valor)
  {
    SetConfig(grupo, chave, valor, Conexao(), true);
  }
  QString Valor(const QString &sql)
  {
    const QString v = Linhas(Conexao(), sql);
    Conexao().rollback();
    return v;
  }
};

} // namespace

// After the log-in: the start screen, the daily radar check, the stock-places flag and the SPED
// reminder rule.
class TestAposLogin : public QObject
{
  Q_OBJECT
  AmbienteJanela fA;
  QTemporaryDir fPastas;

  // Everything the radar check needs, so that only the row's change stops it.
  void PrepararRadar()
  {
    for (const char *p : {"enviadas", "retorno", "schemas"})
      QDir(fPastas.path()).mkpath(QLatin1String(p));
    Empresa().Enviadas = fPastas.filePath(u"enviadas"_s);
    Empresa().Retorno = fPastas.filePath(u"retorno"_s);
    fA.Config(u"NFe"_s, u"pastaSchemas"_s, fPastas.filePath(u"schemas"_s));
    Executar(fA.Conexao(), u"DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'NFE') AND chave IN "
                           "('VERIFICACAONFE', 'TIPOCERTIFICADO', 'CAMINHOCERTIFICADO', 'NUMEROSERIECERTIFICADO')"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
    RegistrarTela(u"TfrmVendaBalcao"_s, [](QWidget *pai) -> QWidget * {
      auto *w = new QWidget(pai);
      w->setProperty("vzClasse", u"TfrmVendaBalcao"_s);
      return w;
    });
  }
  void cleanupTestCase() { fA.Terminar(); }
  void init()
  {
    fA.NovaJanela();
    Contar() = Contagem();
    RadarFalha() = false;
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
  }

  // A step of the window's creation that fails ends it there; the window stays usable.
  void erroNaCriacao()
  {
    DialogosRoteiro::Guarda op;
    QStringList status;
    SetLabelStatus([&status](const QString &t) { status << t; });
    Executar(fA.Conexao(), u"RENAME TABLE empresa TO empresa_fora"_s);
    fA.Janela->Inicio().FormCreate(std::nullopt);
    Executar(fA.Conexao(), u"RENAME TABLE empresa_fora TO empresa"_s);
    SetLabelStatus(std::function<void(const QString &)>());
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    QVERIFY(op->Chamadas(u"Mensagem"_s).first().texto.contains(u"empresa"_s));
    QVERIFY(status.isEmpty());
    QVERIFY(fA.Janela->AreaMDI());
  }

  void telaInicial_data()
  {
    QTest::addColumn<int>("tela");
    QTest::addColumn<QString>("aberta");
    QTest::newRow("nenhuma") << 0 << QString();
    QTest::newRow("venda balcão") << 1 << u"TfrmVendaBalcao"_s;
    QTest::newRow("ocupação") << 2 << u"TfrmOcupacao"_s;
    QTest::newRow("código desconhecido") << 3 << QString();
  }
  void telaInicial()
  {
    QFETCH(int, tela);
    QFETCH(QString, aberta);
    ConfigIni->SetTelaInicial(tela);
    QVERIFY(TiqueDoTimer(fA.Janela->Timer1()));
    QVERIFY(!fA.Janela->Timer1()->isActive());
    const QList<QMdiSubWindow *> telas = fA.Janela->AreaMDI()->subWindowList();
    QCOMPARE(telas.size(), aberta.isEmpty() ? 0 : 1);
    if (!aberta.isEmpty())
      QVERIFY(fA.Mdi->FindForm(aberta));
  }

  void estoqueMultiplo_data()
  {
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("multiplo");
    QTest::newRow("um lugar") << 1 << false;
    QTest::newRow("dois lugares") << 2 << true;
  }
  void estoqueMultiplo()
  {
    QFETCH(int, linhas);
    QFETCH(bool, multiplo);
    Executar(fA.Conexao(), u"DELETE FROM estoque"_s);
    for (int i = 1; i <= linhas; ++i)
      Executar(fA.Conexao(), u"INSERT INTO estoque (idEstoque, descricao) VALUES (%1, 'E%1')"_s.arg(i));
    Executar(fA.Conexao(), u"COMMIT"_s);
    QCOMPARE(uEstoque::EstoqueMultiplo(fA.Conexao()), multiplo);
  }

  void lembreteSPED_data()
  {
    QTest::addColumn<bool>("obrigado");
    QTest::addColumn<QString>("mesSPED");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<bool>("ligado");
    QTest::newRow("dia 3, mês anterior gerado") << true << u"02/2026"_s << QDate(2026, 3, 3) << true;
    QTest::newRow("nunca gerado") << true << QString() << QDate(2026, 3, 20) << true;
    QTest::newRow("dia 1") << true << u"02/2026"_s << QDate(2026, 3, 1) << false;
    QTest::newRow("dia 2") << true << u"02/2026"_s << QDate(2026, 3, 2) << false;
    QTest::newRow("mês atual gerado") << true << u"03/2026"_s << QDate(2026, 3, 20) << false;
    QTest::newRow("não obrigado") << false << u"02/2026"_s << QDate(2026, 3, 20) << false;
  }
  void lembreteSPED()
  {
    QFETCH(bool, obrigado);
    QFETCH(QString, mesSPED);
    QFETCH(QDate, hoje);
    QFETCH(bool, ligado);
    fA.Config(u"InfoGeral"_s, u"ObrigadoSPEDA"_s, obrigado);
    fA.Config(u"InfoGeral"_s, u"MesSPED"_s, mesSPED);
    QCOMPARE(LembreteSPEDDevido(fA.Conexao(), hoje), ligado);
    fA.Conexao().rollback();
  }

  void radar_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("verificado");
    QTest::addColumn<int>("consultas");
    QTest::newRow("tipo 2 sem certificado") << u"2"_s << QString() << QString() << 1;
    QTest::newRow("arquivo informado") << u"0"_s << u"/tmp/cert.pfx"_s << QString() << 1;
    QTest::newRow("arquivo ausente") << u"0"_s << QString() << QString() << 0;
    QTest::newRow("série ausente") << u"1"_s << QString() << QString() << 0;
    QTest::newRow("já verificado hoje") << u"2"_s << QString() << u"05/03/2026"_s << 0;
  }
  void radar()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, caminho);
    QFETCH(QString, verificado);
    QFETCH(int, consultas);
    PrepararRadar();
    fA.Config(u"NFe"_s, u"TipoCertificado"_s, tipo);
    if (!caminho.isEmpty())
      fA.Config(u"NFe"_s, u"CaminhoCertificado"_s, caminho);
    if (!verificado.isEmpty())
      fA.Config(u"INFOGERAL"_s, u"VERIFICACAONFE"_s, verificado);
    QVERIFY(TiqueDoTimer(fA.Janela->findChild<QTimer *>(u"TimerVerificarNotas"_s)));
    QCOMPARE(Contar().Radar, consultas);
    if (consultas)
      QCOMPARE(fA.Valor(u"SELECT valor FROM configuracoes WHERE grupo='INFOGERAL' AND chave='VERIFICACAONFE'"_s),
               u"05/03/2026"_s);
  }

  // A failing check stores no date and ends the steps after the log-in: no start screen.
  void radarFalhaNaoAbreTelaInicial()
  {
    DialogosRoteiro::Guarda op;
    PrepararRadar();
    fA.Config(u"NFe"_s, u"TipoCertificado"_s, u"2"_s);
    RadarFalha() = true;
    ConfigIni->SetTelaInicial(1);
    QVERIFY(TiqueDoTimer(fA.Janela->Timer1()));
    QCOMPARE(Contar().Radar, 1);
    QVERIFY(!fA.Janela->Timer1()->isActive());
    QVERIFY(fA.Janela->AreaMDI()->subWindowList().isEmpty());
    QCOMPARE(fA.Valor(u"SELECT COUNT(*) FROM configuracoes WHERE grupo='INFOGERAL' AND chave='VERIFICACAONFE'"_s),
             u"0"_s);
    // The failure is shown.
    QVERIFY(op->Ultima().texto.contains(u"Falha na consulta das notas destinadas."_s));
  }
};
VZ_TEST(TestAposLogin)

// The change-log watch: a stopped synchronisation turns the warning panel red and checks every ten
// minutes; an on-time log brings back the hourly check.
class TestVigiaSincronizacao : public QObject
{
  Q_OBJECT
  AmbienteJanela fA;

  void Pendentes(QSqlDatabase &db, const QDateTime &maisAntigo, int quantos)
  {
    Executar(db, u"DELETE FROM sql_sync"_s);
    for (int i = 0; i < quantos; ++i)
      Executar(db, u"INSERT INTO sql_sync (ordem, alterado, tabela, transacao, versao, `sql`) VALUES (%1, '%2', 't', 1, 1, 'x')"_s
                       .arg(i)
                       .arg((i ? maisAntigo.addSecs(30) : maisAntigo).toString(u"yyyy-MM-dd hh:mm:ss"_s)));
    Executar(db, u"COMMIT"_s);
  }
  QColor CorPainel()
  {
    QLabel *p = fA.Janela->Painel(2);
    return p->grab().toImage().pixelColor(1, p->height() - 2);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
  }
  void cleanupTestCase() { fA.Terminar(); }
  void init()
  {
    fA.NovaJanela();
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
  }

  void atraso_data()
  {
    QTest::addColumn<int>("minutos");
    QTest::addColumn<bool>("parada");
    QTest::newRow("61 minutos") << 61 << true;
    QTest::newRow("exatamente 60 minutos") << 60 << false;
  }
  void atraso()
  {
    QFETCH(int, minutos);
    QFETCH(bool, parada);
    DialogosRoteiro::Guarda op;
    Pendentes(fA.Conexao(), vz::Now().addSecs(-60 * minutos), 250);
    QVERIFY(TiqueDoTimer(fA.Janela->TimerChkSincronizacao()));
    QVERIFY(fA.Janela->TimerChkSincronizacao()->isActive());
    const QList<DialogosRoteiro::Chamada> msgs = op->Chamadas(u"MensagemTempo"_s);
    if (parada) {
      QCOMPARE(msgs.size(), 1);
      QCOMPARE(msgs[0].titulo, u"Sincronização parada"_s);
      QVERIFY(msgs[0].texto.endsWith(u"\r250 Registros pendentes."_s));
      QCOMPARE(msgs[0].segundos, 5);
      QCOMPARE(msgs[0].tipo, 0);
      QCOMPARE(fA.Janela->nRegistrosPendentes(), 250);
      QCOMPARE(fA.Janela->TimerChkSincronizacao()->interval(), 600000);
      QCOMPARE(CorPainel(), QColor(255, 79, 79));
      QCOMPARE(TextoPainelSincronizacao(250), u"SINCRONIZAÇÃO PARADA! 250 REGISTROS PENDENTES!"_s);
      fA.Janela->statusBar()->grab().save(QDir(vztest::ArtifactDir()).filePath(u"inicio-sincronizacao-parada.png"_s));
    } else {
      QVERIFY(msgs.isEmpty());
      QCOMPARE(fA.Janela->nRegistrosPendentes(), 0);
      QCOMPARE(fA.Janela->TimerChkSincronizacao()->interval(), 3600000);
      QCOMPARE(CorPainel(), fA.Janela->statusBar()->palette().color(QPalette::Window));
    }
    // The read ended: this station holds no snapshot between ticks.
    QCOMPARE(TransacaoAberta(fA.Conexao()), u"0"_s);
  }

  // An empty log changes nothing; a change another station writes is seen at the next tick.
  void logVazioEOutraEstacao()
  {
    DialogosRoteiro::Guarda op;
    Executar(fA.Conexao(), u"DELETE FROM sql_sync"_s);
    Executar(fA.Conexao(), u"COMMIT"_s);
    fA.Janela->TimerChkSincronizacao()->setInterval(600000);
    QVERIFY(TiqueDoTimer(fA.Janela->TimerChkSincronizacao()));
    QCOMPARE(fA.Janela->TimerChkSincronizacao()->interval(), 600000);
    QCOMPARE(fA.Janela->nRegistrosPendentes(), 0);
    QVERIFY(op->Chamadas(u"MensagemTempo"_s).isEmpty());

    QSqlDatabase outra = AbrirConexao(fA.Db.Parametros());
    Pendentes(outra, vz::Now().addSecs(-2 * 3600), 3);
    FecharConexao(outra);
    QVERIFY(TiqueDoTimer(fA.Janela->TimerChkSincronizacao()));
    QCOMPARE(fA.Janela->nRegistrosPendentes(), 3);
    QCOMPARE(op->Chamadas(u"MensagemTempo"_s).size(), 1);
  }

  // A failing read is shown; the watch goes on.
  void falhaDaLeitura()
  {
    DialogosRoteiro::Guarda op;
    Executar(fA.Conexao(), u"RENAME TABLE sql_sync TO sql_sync_fora"_s);
    QVERIFY(TiqueDoTimer(fA.Janela->TimerChkSincronizacao()));
    Executar(fA.Conexao(), u"RENAME TABLE sql_sync_fora TO sql_sync"_s);
    QVERIFY(fA.Janela->TimerChkSincronizacao()->isActive());
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
  }
};
VZ_TEST(TestVigiaSincronizacao)

// The SAT watch.
class TestVigiaSAT : public QObject
{
  Q_OBJECT
  AmbienteJanela fA;

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
    fA.NovaJanela();
  }
  void cleanupTestCase() { fA.Terminar(); }

  void vigia_data()
  {
    QTest::addColumn<bool>("vendaAberta");
    QTest::addColumn<bool>("nfce");
    QTest::addColumn<bool>("comSat");
    QTest::addColumn<int>("resposta"); // 1 answers, 0 does not, -1 raises
    QTest::addColumn<int>("consultas");
    QTest::addColumn<bool>("aviso");
    QTest::newRow("responde") << false << false << true << 1 << 1 << false;
    QTest::newRow("não responde") << false << false << true << 0 << 1 << true;
    QTest::newRow("erro") << false << false << true << -1 << 1 << true;
    QTest::newRow("sem SAT") << false << false << false << 1 << 0 << true;
    QTest::newRow("NFC-e ativada") << false << true << true << 0 << 0 << false;
    QTest::newRow("venda aberta") << true << false << true << 0 << 0 << false;
  }
  void vigia()
  {
    QFETCH(bool, vendaAberta);
    QFETCH(bool, nfce);
    QFETCH(bool, comSat);
    QFETCH(int, resposta);
    QFETCH(int, consultas);
    QFETCH(bool, aviso);
    DialogosRoteiro::Guarda op;
    Contar() = Contagem();
    RespostaSat() = resposta < 0 ? std::nullopt : std::optional<bool>(resposta == 1);
    servicos::SetSatAtivo(comSat ? std::make_unique<SatFalso>() : nullptr);
    fA.Config(u"NFCe"_s, u"ativado"_s, nfce);
    VendaAberta = vendaAberta;
    QVERIFY(TiqueDoTimer(fA.Janela->TimerMFe()));
    QVERIFY(fA.Janela->TimerMFe()->isActive());
    QCOMPARE(Contar().Sat, consultas);
    if (consultas)
      QVERIFY(Contar().VendaAbertaDurante);
    QCOMPARE(VendaAberta, vendaAberta);
    const QList<DialogosRoteiro::Chamada> msgs = op->Chamadas(u"MensagemTempo"_s);
    QCOMPARE(msgs.size(), aviso ? 1 : 0);
    if (aviso) {
      QCOMPARE(msgs[0].titulo, u"SAT/MFe"_s);
      QCOMPARE(msgs[0].texto,
               u"SAT/MFe desconectado, por favor verifique a conexão usb e o módulo ou contate o suporte técnico."_s);
      QCOMPARE(msgs[0].segundos, 3);
    }
    QCOMPARE(op->Chamadas(u"ExibirStatus"_s).size(), consultas);
    VendaAberta = false;
  }
};
VZ_TEST(TestVigiaSAT)

// May the window close, and what closing does.
class TestEncerramento : public QObject
{
  Q_OBJECT
  AmbienteJanela fA;
  int fLembretes = 0;

  QString ArquivoAuto() const
  {
    return QDir(fA.Home.path()).filePath(u"Backup/"_s + fA.Db.Nome() + u"_autoBkp_ 20260305.sql"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
    RegistrarTelaModal(u"TfrmBackup"_s, [this](QWidget *) { ++fLembretes; });
  }
  void cleanupTestCase() { fA.Terminar(); }
  void init()
  {
    fA.NovaJanela();
    fLembretes = 0;
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(18, 0)));
  }

  void podeFechar_data()
  {
    QTest::addColumn<QString>("telas");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("fecha");
    QTest::newRow("nenhuma tela, sim") << QString() << int(IDYES) << true;
    QTest::newRow("nenhuma tela, não") << QString() << int(IDNO) << false;
    QTest::newRow("só o login, sim") << u"login"_s << int(IDYES) << true;
    QTest::newRow("relatório aberto") << u"TrptContas"_s << int(IDYES) << false;
    QTest::newRow("login e relatório") << u"login,TrptContas"_s << int(IDYES) << false;
  }
  void podeFechar()
  {
    QFETCH(QString, telas);
    QFETCH(int, resposta);
    QFETCH(bool, fecha);
    DialogosRoteiro::Guarda op;
    for (const QString &t : telas.split(u',', Qt::SkipEmptyParts)) {
      if (t == u"login"_s)
        AbrirLogin(fA.Janela, {}, {});
      else
        QVERIFY(AbrirTela(t));
    }
    op->Responder(resposta);
    QCOMPARE(fA.Janela->Inicio().FormCloseQuery(), fecha);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 1);
    const DialogosRoteiro::Chamada m = op->Chamadas(u"Mensagem"_s).first();
    if (telas.contains(u"TrptContas"_s)) {
      QCOMPARE(m.texto, u"O sistema não pode ser encerrado.\rUma ou mais telas estão abertas."_s);
      QCOMPARE(m.estilo, int(MB_ICONWARNING | MB_OK));
    } else {
      QCOMPARE(m.texto, u"Deseja encerrar a aplicação?"_s);
      QCOMPARE(m.estilo, int(MB_ICONQUESTION | MB_YESNO));
    }
  }

  void fechamento_data()
  {
    QTest::addColumn<bool>("automatico");
    QTest::addColumn<QString>("ultimoManual");
    QTest::addColumn<bool>("arquivo");
    QTest::addColumn<int>("lembretes");
    QTest::newRow("automático, sem backup hoje") << true << u"04/03/2026"_s << true << 1;
    QTest::newRow("automático, backup manual hoje") << true << u"05/03/2026"_s << true << 0;
    QTest::newRow("automático desligado") << false << u"04/03/2026"_s << false << 0;
  }
  void fechamento()
  {
    QFETCH(bool, automatico);
    QFETCH(QString, ultimoManual);
    QFETCH(bool, arquivo);
    QFETCH(int, lembretes);
    DialogosRoteiro::Guarda op;
    QFile::remove(ArquivoAuto());
    ConfigIni->SetBackupAutomatico(automatico);
    fA.Config(u"Backup"_s, u"data"_s, ultimoManual);
    // A TEF day end that fails does not stop the closing.
    ConfigIni->TEF()->SetAtivarTEF(true);
    tef::SetTEFAtivo(std::make_unique<TEFFalsoInicio>());
    Contar() = Contagem();
    fA.Janela->Inicio().FormClose();
    QCOMPARE(Contar().FinalizaDia, 1);
    QCOMPARE(QFile::exists(ArquivoAuto()), arquivo);
    if (arquivo) {
      QFile f(ArquivoAuto());
      QVERIFY(f.open(QIODevice::ReadOnly));
      QVERIFY(f.readAll().contains("CREATE TABLE `configuracoes`"));
    }
    QCOMPARE(fLembretes, lembretes);
    tef::SetTEFAtivo(nullptr);
    ConfigIni->TEF()->SetAtivarTEF(false);
  }
};
VZ_TEST(TestEncerramento)

#include "tst_InicioJanela.moc"
