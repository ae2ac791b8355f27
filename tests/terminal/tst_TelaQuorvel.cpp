#include "ApoioTerminal.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "monitors/terminal/screens/UfrmQuorvel.h"
#include "qmc/web/DeliveryManipulator.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The monitor's window: its two tabs, the terminal settings written beside the program, the order
// log of the day in the memo, and the tray menu.
class TestTelaQuorvel : public QObject
{
  Q_OBJECT
  ApoioTerminal f;

  template <class T>
  static T *Achar(QWidget &w, const QString &nome)
  {
    T *c = w.findChild<T *>(nome);
    if (!c)
      qFatal("sem %s", qPrintable(nome));
    return c;
  }
  // The company file chosen at start, with its terminal settings.
  void Empresa(const QString &arquivo, int modelo, const QString &porta)
  {
    AmbienteImpressoras::Gravar(arquivo, "[Terminal]\r\nmodelo=" + QByteArray::number(modelo) + "\r\nporta=" +
                                             porta.toUtf8() + "\r\ncomutadora=False\r\n");
    SetArquivoConfiguracao(arquivo);
    TConfigIni::DeleteInstance();
    ConfigIni = TConfigIni::GetInstance();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Preparar(); }
  void cleanup()
  {
    vz::ClearFixedNow();
    TDeliveryManipulator::DeleteInstance();
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
  }

  void abasSemTerminal()
  {
    DialogosRoteiro::Guarda op;
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
    TLogPedidos::GravarLog(u"Venda: Comanda - 12 Garcom: 7 Produto: 101 Qtde: 2"_s);
    Empresa(f.Ambiente->Pasta() + u"Cantina.cfg"_s, 0, u"/dev/ttyUSB0"_s);
    TfrmQuorvel janela;
    janela.FormCreate(f.Con);
    QVERIFY(op->Chamadas().isEmpty());
    // Model "Nenhum": the line stays closed, the queue runs.
    QVERIFY(!janela.TER1()->Ativo());
    QVERIFY(janela.Conferencia()->Executando());
    QCOMPARE(janela.windowTitle(), u"Quorvel"_s);
    auto *abas = Achar<QTabWidget>(janela, u"PageControl1"_s);
    QCOMPARE(abas->currentIndex(), 0);
    QCOMPARE(abas->tabText(0), u"Pedidos"_s);
    QCOMPARE(abas->tabText(1), u"Conexão"_s);
    QCOMPARE(Achar<QPlainTextEdit>(janela, u"Memo1"_s)->toPlainText(),
             u"09:30:00  Venda: Comanda - 12 Garcom: 7 Produto: 101 Qtde: 2"_s);
    QVERIFY(Achar<QRadioButton>(janela, u"rgModelo0"_s)->isChecked());
    QCOMPARE(Achar<QLineEdit>(janela, u"edtPorta"_s)->text(), u"/dev/ttyUSB0"_s);
    QCOMPARE(janela.PopupMenu1()->actions().size(), 4);
    QStringList menu;
    for (QAction *a : janela.PopupMenu1()->actions())
      menu << a->text();
    QCOMPARE(menu, (QStringList{u"Restaurar"_s, u"Versão"_s, QString(), u"Fechar"_s}));

    janela.resize(480, 320);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.grab().save(QDir(vztest::ArtifactDir()).filePath(u"Quorvel_Pedidos.png"_s));
    abas->setCurrentIndex(1);
    janela.grab().save(QDir(vztest::ArtifactDir()).filePath(u"Quorvel_Conexao.png"_s));
    Achar<QPushButton>(janela, u"btnMinimizar"_s)->click();
    QVERIFY(!janela.isVisible());
    janela.Restaurar1Click();
    QVERIFY(janela.isVisible());

    janela.Verso1Click();
    QCOMPARE(op->Ultima().texto, u"Versão do Vorda Monitor: "_s + GetVersaoArquivo(QCoreApplication::applicationFilePath()));
  }

  void salvarGravaAoLadoDoPrograma()
  {
    DialogosRoteiro::Guarda op;
    const QString outra = f.Ambiente->Pasta() + u"Cantina.cfg"_s;
    Empresa(outra, 0, QString());
    TfrmQuorvel janela;
    janela.FormCreate(f.Con);
    Achar<QRadioButton>(janela, u"rgModelo1"_s)->setChecked(true);
    QTest::keyClicks(Achar<QLineEdit>(janela, u"edtPorta"_s), u"/dev/ttyS1"_s);
    Achar<QCheckBox>(janela, u"cbComutadora"_s)->setChecked(true);
    Achar<QPushButton>(janela, u"BtnOk"_s)->click();
    QVERIFY(op->Chamadas().isEmpty());
    TIniFile cfg(f.Ambiente->Pasta() + u"VRZM.cfg"_s);
    QCOMPARE(cfg.ReadString(u"Terminal"_s, u"modelo"_s, {}), u"1"_s);
    QCOMPARE(cfg.ReadString(u"Terminal"_s, u"porta"_s, {}), u"/dev/ttyS1"_s);
    QCOMPARE(cfg.ReadString(u"Terminal"_s, u"comutadora"_s, {}), u"True"_s);
    // The chosen company's file keeps what it had; the running line keeps its settings.
    QCOMPARE(TIniFile(outra).ReadString(u"Terminal"_s, u"porta"_s, u"-"_s), QString());
    QVERIFY(!janela.TER1()->Ativo());
  }

  void terminalAbertoMostraOMenu()
  {
    EmuladorTerminal emu(false);
    Empresa(f.Ambiente->Pasta() + u"Cantina.cfg"_s, 1, emu.Porta());
    TfrmQuorvel janela;
    janela.FormCreate(f.Con);
    QVERIFY(janela.TER1()->Ativo());
    emu.Atualizar();
    QCOMPARE(emu.Linha(0), u"Menu:"_s);
    QCOMPARE(emu.Linha(1), u"  _"_s);
  }

  void viradaDoDia()
  {
    TfrmQuorvel janela;
    janela.FormCreate(f.Con);
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 18), QTime(23, 59, 59)));
    janela.GravarLog(u"Conferência: Comanda - 12"_s);
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 19), QTime(0, 0, 1)));
    janela.GravarLog(u"Conferência: Comanda - 13"_s);
    QFile ontem(TLogPedidos::Arquivo(QDate(2026, 12, 18)));
    QFile hoje(TLogPedidos::Arquivo(QDate(2026, 12, 19)));
    QVERIFY(ontem.open(QIODevice::ReadOnly) && hoje.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(ontem.readAll()), u"23:59:59  Conferência: Comanda - 12\r\n"_s);
    QCOMPARE(QString::fromUtf8(hoje.readAll()), u"00:00:01  Conferência: Comanda - 13\r\n"_s);
    QCOMPARE(QFileInfo(hoje).fileName(), u"Term 2026_12_19.txt"_s);
    QCOMPARE(Achar<QPlainTextEdit>(janela, u"Memo1"_s)->toPlainText(),
             u"23:59:59  Conferência: Comanda - 12\n00:00:01  Conferência: Comanda - 13"_s);
  }
};

VZ_TEST(TestTelaQuorvel)
#include "tst_TelaQuorvel.moc"
