#include "ApoioInicio.h"

#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/OperadorLogado.h"
#include "core/Sistema.h"
#include "foundation/ValoresProcesso.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "platform/ui/MenuEx.h"
#include "shell/ControleAcesso.h"
#include "shell/Inicio.h"
#include "shell/screens/Programa.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/screens/UfrmAbertura.h"
#include "shell/screens/UfrmLoginWindow.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/DialogosRoteiro.h"
#include "support/TestDb.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace inicioteste;

namespace {

const QString kSenhaSuporteInicio = u"Pw7#kx2Lq9"_s;

void ProcessarInicio()
{
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The counter-sale screen as its own work will register it.
class TelaVendaFalsa : public QWidget
{
public:
  explicit TelaVendaFalsa(QWidget *pai) : QWidget(pai)
  {
    setWindowTitle(u"Venda Balcão"_s);
    setProperty("vzClasse", u"TfrmVendaBalcao"_s);
  }
};

void RegistrarVendaFalsa()
{
  RegistrarTela(u"TfrmVendaBalcao"_s, [](QWidget *pai) -> QWidget * { return new TelaVendaFalsa(pai); });
}

// Records the texts the splash receives.
class EspiaAbertura : public QObject
{
public:
  QStringList Textos;
  bool eventFilter(QObject *o, QEvent *e) override
  {
    if (e->type() == QEvent::Show && o->objectName() == u"frmAbertura"_s)
      if (auto *a = qobject_cast<TfrmAbertura *>(o); a && !a->property("espiada").toBool()) {
        a->setProperty("espiada", true);
        connect(a, &TfrmAbertura::TextoMudou, this, [this](const QString &t) { Textos << t; });
      }
    return false;
  }
};

void GravarEmpresa(QSqlDatabase &db, const QString &uf)
{
  Executar(db, u"DELETE FROM empresa"_s);
  Executar(db, u"INSERT INTO empresa (razaoSocial, nomeFantasia, cnpj, uf, tel, cidade) VALUES "
               "('Restaurante Sabor Ltda', 'Sabor', '12.345.678/0001-95', '"_s +
                   uf + u"', '(84) 3222-1000', 'Natal')"_s);
}

QStringList BotoesBarra(TfrmPrincipal *j)
{
  QStringList r;
  for (QToolButton *b : j->CategoryButtonsEx()->findChildren<QToolButton *>())
    r << b->objectName();
  return r;
}

} // namespace

// The whole start on a freshly built database with the services' fakes: splash, main window, the
// log-in, the steps after it, a log-off and a second log-in.
class TestPartidaInicio : public QObject
{
  Q_OBJECT
  QTemporaryDir fHome;
  vztest::TestDb fDb;

  TfrmLoginWindow *Login() const
  {
    return MDI() ? qobject_cast<TfrmLoginWindow *>(MDI()->FindForm(u"TfrmLoginWindow"_s)) : nullptr;
  }
  void Logar()
  {
    QTRY_VERIFY(Login());
    Login()->EditUsuario->setText(u"Suporte"_s);
    Login()->EditSenha->setText(kSenhaSuporteInicio);
    QTest::mouseClick(Login()->btOK, Qt::LeftButton);
    ProcessarInicio();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    qputenv("VZ_HOME", fHome.path().toUtf8());
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    TIniFile ini(ArquivoInstalacao());
    vztest::TestDb::EscreverConexaoPadrao(ini, fDb.Nome(), vztest::TestDb::Parametros(QString()).Porta);
    ini.WriteString(u"Suporte"_s, u"Email"_s, u"suporte@exemplo.com.br"_s);
    ini.WriteString(u"Suporte"_s, u"Senha"_s, kSenhaSuporteInicio);
    ini.Gravar();
    QSqlDatabase db = AbrirConexao(fDb.Parametros());
    GravarEmpresa(db, u"EX"_s);
    Executar(db, u"DELETE FROM estoque"_s);
    Executar(db, u"INSERT INTO estoque (idEstoque, descricao) VALUES (1, 'Loja'), (2, 'Depósito')"_s);
    SetConfig(u"VRZM"_s, u"AtivarDeliveryWeb"_s, true, db, false);
    Executar(db, u"COMMIT"_s);
    FecharConexao(db);
    // The station's configuration: TEF on, the counter sale as the start screen.
    SetArquivoConfiguracao(QString());
    SemearServidor(*TConfigIni::GetInstance(), ConexaoPadrao());
    TConfigIni::GetInstance()->TEF()->SetAtivarTEF(true);
    TConfigIni::GetInstance()->SetTelaInicial(1);
    TConfigIni::DeleteInstance();
    RegistrarFalsos();
    RegistrarVendaFalsa();
    // The background picture beside the program.
    QDir(fHome.path()).mkpath(u"Imagens"_s);
    QImage fundo(40, 30, QImage::Format_RGB32);
    fundo.fill(QColor(0x33, 0x66, 0x99));
    QVERIFY(fundo.save(fHome.filePath(u"Imagens/fundo.bmp"_s), "BMP"));
  }

  void cleanupTestCase()
  {
    tef::SetTEFAtivo(nullptr);
    servicos::ReiniciarParaTestes();
    SetControleAcesso(nullptr);
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
    TControleCaixa::ResetInstanceForTests();
    SetMDI(nullptr);
  }

  void partidaAteOSegundoLogin()
  {
    DialogosRoteiro::Guarda op;
    EspiaAbertura espia;
    qApp->installEventFilter(&espia);
    TDM1 dm;
    dm.Finalizar = [] {};
    // A day past the 2nd of its month.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    auto principal = IniciarPrograma(dm);
    qApp->removeEventFilter(&espia);
    QVERIFY2(principal, qPrintable(op->Ultima().texto));
    QCOMPARE(espia.Textos.value(0), u"Inicializando..."_s);
    for (const QString &t : {u"Estabelecendo Conexão"_s, u"Carregando Componentes"_s, u"Criando: Vorda Zelm"_s})
      QVERIFY2(espia.Textos.contains(t), qPrintable(espia.Textos.join(u" | "_s)));
    QCOMPARE(Empresa().CNPJ, u"12345678000195"_s);
    QCOMPARE(NomeFantasiaEmpresa, u"Sabor"_s);
    QCOMPARE(tef::CNPJEmpresaTEF(), u"12345678000195"_s);
    // No log-in window before the window shows.
    QVERIFY(!Login());

    principal->resize(1100, 700);
    principal->show();
    QVERIFY(QTest::qWaitForWindowExposed(principal.get()));
    QTRY_VERIFY(Login());
    QCOMPARE(principal->windowTitle(), u"Vorda Zelm "_s + VersaoPrograma());
    QCOMPARE(principal->Painel(0)->text(), u"Restaurante Sabor Ltda"_s);
    QCOMPARE(principal->Image1()->pixmap().size(), QSize(40, 30));
    QVERIFY(!VendaAberta);
    QVERIFY(dynamic_cast<TEFFalsoInicio *>(tef::TEFAtivo()));
    QVERIFY(dynamic_cast<SatFalso *>(servicos::SatAtivo()));
    QVERIFY(principal->TimerMFe()->isActive());
    QCOMPARE(Contar().DeliveryIniciado, 1);
    QCOMPARE(BotoesBarra(principal.get()), QStringList{u"btnSuporte"_s});
    // The SPED file of this month was never made: the reminder runs. No synchronisation here.
    QVERIFY(dm.TimerSPED()->isActive());
    QVERIFY(!principal->TimerChkSincronizacao()->isActive());

    // While the log-in window stays open, the wait looks again and nothing after the log-in runs.
    QVERIFY(principal->Timer1()->isActive());
    QVERIFY(TiqueDoTimer(principal->Timer1()));
    QVERIFY(principal->Timer1()->isActive());
    QVERIFY(principal->Painel(1)->text().isEmpty());
    QVERIFY(!MDI()->FindForm(u"TfrmVendaBalcao"_s));

    Logar();
    QCOMPARE(principal->Painel(1)->text(), u" Operador: Suporte"_s);
    QCOMPARE(UsuarioLogado, u"Suporte"_s);
    QVERIFY(!principal->Timer1()->isActive());
    QVERIFY(BotoesBarra(principal.get()).contains(u"btnPessoas1"_s));
    QVERIFY(MDI()->FindForm(u"TfrmVendaBalcao"_s));
    QVERIFY(principal->grab().save(QDir(vztest::ArtifactDir()).filePath(u"inicio-janela-principal.png"_s)));

    // Log-off and log-in: the steps after the log-in run again.
    for (QMdiSubWindow *s : principal->AreaMDI()->subWindowList())
      s->close();
    ProcessarInicio();
    QVERIFY(!MDI()->FindForm(u"TfrmVendaBalcao"_s));
    QVERIFY(ExecutarComando(u"LoginLogout1Click"_s));
    ProcessarInicio();
    QVERIFY(principal->Timer1()->isActive());
    Logar();
    QVERIFY(!principal->Timer1()->isActive());
    QVERIFY(MDI()->FindForm(u"TfrmVendaBalcao"_s));
    for (QMdiSubWindow *s : principal->AreaMDI()->subWindowList())
      s->close();
    ProcessarInicio();
    principal.reset();
    vz::ClearFixedNow();
  }
};
VZ_TEST(TestPartidaInicio)

// The splash window: its status line, and the animation that plays once; a missing or broken one
// ends the wait at once.
class TestAbertura : public QObject
{
  Q_OBJECT
  QTemporaryDir fPasta;

private slots:
  void cleanup() { TfrmAbertura::SetRecursoAnimacao(u":/Abertura"_s); }

  void animacaoUmaVez()
  {
    TfrmAbertura a;
    QCOMPARE(a.size(), QSize(500, 520));
    QCOMPARE(a.Label1()->height(), 19);
    a.show();
    QCOMPARE(a.Label1()->text(), u"Inicializando..."_s);
    QVERIFY(a.Tocando());
    QTRY_VERIFY_WITH_TIMEOUT(!a.Tocando(), 5000);
    a.grab().save(QDir(vztest::ArtifactDir()).filePath(u"inicio-abertura.png"_s));
  }

  void animacaoAusenteOuQuebrada_data()
  {
    QTest::addColumn<QString>("recurso");
    QTest::newRow("ausente") << u":/NaoExiste"_s;
    QTest::newRow("quebrada") << u"quebrada.gif"_s;
  }
  void animacaoAusenteOuQuebrada()
  {
    QFETCH(QString, recurso);
    if (!recurso.startsWith(u':')) {
      QFile f(fPasta.filePath(recurso));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("GIF89a isto não é uma animação");
      recurso = f.fileName();
    }
    TfrmAbertura::SetRecursoAnimacao(recurso);
    TfrmAbertura a;
    a.show();
    QVERIFY(!a.Tocando());
    QCOMPARE(a.Label1()->text(), u"Inicializando..."_s);
  }
};
VZ_TEST(TestAbertura)

#include "tst_Inicio.moc"
