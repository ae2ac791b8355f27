#include "ApoioTerminal.h"
#include "core/IniFile.h"
#include "core/Sistema.h"
#include "monitors/terminal/screens/UfrmQuorvel.h"
#include "platform/ui/DialogosQt.h"
#include "qmc/web/DeliveryManipulator.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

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
  void Empresa(const QString &arquivo, int modelo, const QString &porta, const QByteArray &outras = {})
  {
    AmbienteImpressoras::Gravar(arquivo, "[Terminal]\r\nmodelo=" + QByteArray::number(modelo) + "\r\nporta=" +
                                             porta.toUtf8() + "\r\ncomutadora=False\r\n" + outras);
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

  void semCaixaNoMonitor_data()
  {
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("terminal"); // the input line at some point
    QTest::addColumn<QString>("status");   // in the window's status line and the error log
    QTest::addColumn<QString>("topo");     // the top line at the end
    QTest::newRow("impressora recusa a conta") << u"9\r12\r"_s << u"  *Erro no monitor"_s
                                              << u"TCartaoBlo.ImpPreviaMesaCartao: "_s << u"Menu:"_s;
    QTest::newRow("sem plano de vendas") << u"1\r12\r7\r101\r2\r\r\b"_s << u"  *Nao gravado"_s
                                        << u"Informe o plano de vendas para restaurantes."_s << u"Atd Atendente"_s;
  }
  void semCaixaNoMonitor()
  {
    // Nobody watches the monitor's screen: a failure at a terminal opens no box (which would hold
    // every terminal until a click), and the order is not shown as done.
    QFETCH(QString, teclas);
    QFETCH(QString, terminal);
    QFETCH(QString, status);
    QFETCH(QString, topo);
    const bool impressora = QTest::currentDataTag() == QByteArrayLiteral("impressora recusa a conta");
    if (impressora) {
      f.Ocupada(12, 700);
    } else {
      f.Ocupada(12, 0);
      f.Configurar(u"PlanoVendasPadrao"_s, u"-1"_s);
    }
    InstalarDialogosQt();
    auto semQt = qScopeGuard([] { InstalarDialogos(nullptr); });
    QStringList caixas;
    QTimer vigia;
    vigia.setInterval(20);
    connect(&vigia, &QTimer::timeout, this, [&caixas] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !(w->isModal() || qobject_cast<QDialog *>(w)))
          continue;
        auto *caixa = qobject_cast<QMessageBox *>(w);
        caixas << (caixa ? caixa->text() : w->objectName());
        w->close();
      }
    });
    vigia.start();
    EmuladorTerminal emu(false);
    // Nothing listens on port 1: the printer refuses the connection.
    Empresa(f.Ambiente->Pasta() + u"Cantina.cfg"_s, 1, emu.Porta(),
            impressora ? QByteArrayLiteral("[MiniImpressora]\r\nfabricante=4\r\nporta=127.0.0.1:1\r\n") : QByteArray());
    TfrmQuorvel janela;
    janela.FormCreate(f.Con);
    emu.Atualizar();
    for (QChar c : teclas) {
      emu.Digitar(QString(c));
      emu.Atualizar();
    }
    QTRY_VERIFY2(emu.Mostrou(terminal), qPrintable(emu.Historico(1).join(u" | "_s)));
    QTRY_COMPARE(emu.Linha(0), topo);
    QCOMPARE(caixas, QStringList());
    QVERIFY2(Achar<QLabel>(janela, u"lblStatus"_s)->text().contains(status),
             qPrintable(Achar<QLabel>(janela, u"lblStatus"_s)->text()));
    QVERIFY(!f.LogErros().filter(status).isEmpty());
    // Nothing booked: the table keeps its open sale or stays without one.
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM vendas WHERE idQmc = 12 AND status <> 'A'"_s), u"0"_s);
    QCOMPARE(f.L(u"SELECT COUNT(*) FROM itens_vendas i JOIN vendas v USING (idVenda) WHERE v.idQmc = 12 AND i.idProduto = 101 AND i.qtde = 2"_s),
             u"0"_s);
  }

  void portaAusenteNoInicio()
  {
    // The terminal's device is not there yet when the monitor starts: no box, and the port is
    // tried again until it appears.
    DialogosRoteiro::Guarda op;
    const QString porta = f.Ambiente->Pasta() + u"terminal"_s;
    Empresa(f.Ambiente->Pasta() + u"Cantina.cfg"_s, 1, porta);
    TfrmQuorvel janela;
    janela.FormCreate(f.Con);
    QVERIFY(!janela.TER1()->Ativo());
    QCOMPARE(op->Chamadas().size(), 0);
    QVERIFY(!Achar<QLabel>(janela, u"lblStatus"_s)->text().isEmpty());
    janela.TER1()->SetIntervaloReabertura(50);
    EmuladorTerminal emu(false);
    QVERIFY(QFile::link(emu.Porta(), porta));
    QTRY_VERIFY_WITH_TIMEOUT(janela.TER1()->Ativo(), 10000);
    emu.Atualizar();
    QTRY_COMPARE(emu.Linha(0), u"Menu:"_s);
    QCOMPARE(op->Chamadas().size(), 0);
  }

  void impressoraDeVolta()
  {
    // The bill printer down for several passes: one error line, the status line says it; back: one
    // line more and the status line clear.
    DialogosRoteiro::Guarda op;
    TfrmQuorvel janela;
    janela.FormCreate(f.Con);
    auto *status = Achar<QLabel>(janela, u"lblStatus"_s);
    f.Ocupada(12, 700);
    f.Ambiente->Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"127.0.0.1:1"_s}});
    QVERIFY(Executar(f.Outra, u"INSERT INTO impressao_conferencia (idQmc) VALUES (12)"_s) && f.Outra.commit());
    const int antes = int(f.LogErros().size());
    for (int i = 0; i < 3; ++i)
      janela.Conferencia()->Tick();
    QVERIFY(status->text().startsWith(u"Erro ao Emitir Conferencia da Mesa/Cartao: 12 "_s));
    QCOMPARE(f.LogErros().size() - antes, 1);
    f.Ambiente->Configurar({{u"fabricante"_s, u"4"_s}, {u"porta"_s, u"COM1"_s}});
    janela.Conferencia()->Tick();
    QCOMPARE(f.Previas(), 1);
    QCOMPARE(status->text(), QString());
    QCOMPARE(f.LogErros().size() - antes, 2);
    janela.Conferencia()->Tick();
    QCOMPARE(f.LogErros().size() - antes, 2);
    QVERIFY(op->Chamadas().isEmpty());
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
