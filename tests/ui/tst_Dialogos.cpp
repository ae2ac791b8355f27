/*
 * Tests the program's dialogs at two levels: the global calls such as Mensagem and InputSenha, and
 * the Qt windows behind them. The global calls go to whichever dialog service is installed, so the
 * tests swap that shared state: none, a scripted operator, or the Qt service. Message boxes and
 * prompts are built, clicked and read back without a modal loop. The timed dialog does need its
 * loop, so a step queued beforehand acts on it from inside and ticks its countdown by hand. The
 * status and progress tests follow one window through repeated calls, and the last class compares
 * Qt's own texts with their Portuguese wording.
 */
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Sistema.h"
#include "platform/ui/DialogosQt.h"
#include "platform/ui/EditEx.h"
#include "platform/ui/UfrmMensagemTime.h"
#include "platform/ui/UfrmStatus.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QWindow>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Without an operator every message lands in the day's error log.
class TestDialogosSilenciosos : public QObject
{
  Q_OBJECT
  QTemporaryDir m_home;

private slots:
  // The log is written under VZ_HOME, so the variable must point at the temporary folder before
  // the first message is sent.
  void initTestCase() { qputenv("VZ_HOME", m_home.path().toUtf8()); }
  void cleanupTestCase() { qunsetenv("VZ_HOME"); }

  // With no service installed the call returns at once with a refusal: IDNO for a yes/no box,
  // IDCANCEL for retry/cancel. A timed message answers as its countdown would: type 2 with 5
  // seconds gives IDYES, but with 0 seconds there is no countdown to confirm it and the answer is
  // IDNO.
  void mensagemVaiParaOLog()
  {
    InstalarDialogos(nullptr);
    QCOMPARE(Mensagem(QStringLiteral("Estoque insuficiente"), QStringLiteral("Vendas"), 36), IDNO);
    QCOMPARE(Mensagem(QStringLiteral("Conexão perdida"), QStringLiteral("MySQL"), 69), IDCANCEL);
    QCOMPARE(MensagemTempo(QStringLiteral("Confirma sozinho"), QStringLiteral("T"), 5, std::nullopt, 2, false), IDYES);
    QCOMPARE(MensagemTempo(QStringLiteral("Sem contagem"), QStringLiteral("T"), 0, std::nullopt, 2, false), IDNO);

    // The folder starts empty, so a single match means the messages above were appended to one
    // file. Each entry looked for has the form "title: text".
    const QStringList arquivos = QDir(m_home.filePath(QStringLiteral("Log"))).entryList({QStringLiteral("Erros*.txt")});
    QCOMPARE(arquivos.size(), 1);
    QFile f(m_home.filePath(QStringLiteral("Log/") + arquivos.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    QVERIFY(log.contains(QStringLiteral("Vendas: Estoque insuficiente")));
    QVERIFY(log.contains(QStringLiteral("MySQL: Conexão perdida")));
    QVERIFY(log.contains(QStringLiteral("T: Confirma sozinho")));
  }

  void roteiroRespondeEmOrdemERegistra()
  {
    // Answers are queued before the calls and taken in order by the calls that ask something:
    // IDYES goes to Mensagem, the text to InputSenha.
    DialogosRoteiro::Guarda op;
    op->Responder(IDYES);
    op->Responder(QStringLiteral("segredo"));
    QCOMPARE(Mensagem(QStringLiteral("Excluir?"), QStringLiteral("Contas"), 36), IDYES);
    QCOMPARE(InputSenha(QStringLiteral("Senha"), QStringLiteral("Informe"), QString()), QStringLiteral("segredo"));
    // Queue empty: the silent answers.
    QCOMPARE(InputNumero(QStringLiteral("Qtd"), QStringLiteral("Quantidade"), 5), 0);
    ExibirStatus(QStringLiteral("NFe"), QStringLiteral("Enviando"));
    // Four calls are recorded: Mensagem, InputSenha, InputNumero and ExibirStatus. The third
    // counts although no answer was queued for it, and the last although it asks nothing.
    QCOMPARE(op->Chamadas().size(), 4);
    QCOMPARE(op->Chamadas().first().estilo, 36);
    QCOMPARE(op->Chamadas(QStringLiteral("ExibirStatus")).first().texto, QStringLiteral("Enviando"));
  }
};
VZ_TEST(TestDialogosSilenciosos)

class TestMensagem : public QObject
{
  Q_OBJECT
private slots:
  // A style is the sum of an icon value and a button value: 48 alone is a warning with OK, and 48
  // + 4 = 52 is the same warning with Sim and Não. The default title follows the icon, so 52 keeps
  // the title of 48.
  void estilos_data()
  {
    QTest::addColumn<int>("estilo");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QStringList>("botoes");
    QTest::newRow("16 erro") << 16 << int(QMessageBox::Critical) << "Erro" << QStringList{"OK"};
    QTest::newRow("48 aviso") << 48 << int(QMessageBox::Warning) << "Informação" << QStringList{"OK"};
    QTest::newRow("64 informação") << 64 << int(QMessageBox::Information) << "Informação" << QStringList{"OK"};
    QTest::newRow("36 pergunta") << 36 << int(QMessageBox::Question) << "Confirme" << QStringList{"Sim", "Não"};
    QTest::newRow("52 aviso sim/não") << 52 << int(QMessageBox::Warning) << "Informação" << QStringList{"Sim", "Não"};
    QTest::newRow("68 informação sim/não") << 68 << int(QMessageBox::Information) << "Informação" << QStringList{"Sim", "Não"};
    QTest::newRow("69 repetir/cancelar") << 69 << int(QMessageBox::Information) << "Informação" << QStringList{"Repetir", "Cancelar"};
  }
  void estilos()
  {
    QFETCH(int, estilo);
    QFETCH(int, icone);
    QFETCH(QString, legenda);
    QFETCH(QStringList, botoes);
    // An empty title makes the box take its caption from the style.
    auto caixa = CriarCaixaMensagem(QStringLiteral("Texto"), QString(), estilo, true);
    QCOMPARE(int(caixa->icon()), icone);
    QCOMPARE(caixa->windowTitle(), legenda);
    QStringList textos;
    for (QAbstractButton *b : caixa->buttons())
      textos << b->text();
    // QMessageBox gives no useful order for its buttons, so both lists are sorted and only their
    // contents are compared.
    textos.sort();
    botoes.sort();
    QCOMPARE(textos, botoes);
    // A title passed by the caller wins over the style's caption, and a lone carriage return in
    // the text becomes a line feed so that the message still breaks there.
    auto propria = CriarCaixaMensagem(QStringLiteral("Erro na conexão.\rNão foi possivel"), QStringLiteral("MySQL"), estilo, true);
    QCOMPARE(propria->windowTitle(), QStringLiteral("MySQL"));
    QCOMPARE(propria->text(), QStringLiteral("Erro na conexão.\nNão foi possivel"));
  }

  // The results are the numeric codes callers compare with, such as 6 for yes and 7 for no, and
  // not Qt's own button values.
  void resultados_data()
  {
    QTest::addColumn<int>("estilo");
    QTest::addColumn<int>("botao");
    QTest::addColumn<int>("resultado");
    QTest::newRow("ok") << 64 << int(QMessageBox::Ok) << 1;
    QTest::newRow("sim") << 36 << int(QMessageBox::Yes) << 6;
    QTest::newRow("não") << 36 << int(QMessageBox::No) << 7;
    QTest::newRow("repetir") << 69 << int(QMessageBox::Retry) << 4;
    QTest::newRow("cancelar") << 69 << int(QMessageBox::Cancel) << 2;
  }
  void resultados()
  {
    QFETCH(int, estilo);
    QFETCH(int, botao);
    QFETCH(int, resultado);
    auto caixa = CriarCaixaMensagem(QStringLiteral("T"), QStringLiteral("C"), estilo, true);
    // The click is made on a box that was never shown; it is enough to record the clicked button,
    // from which ResultadoMensagem works out the code.
    caixa->button(QMessageBox::StandardButton(botao))->click();
    QCOMPARE(ResultadoMensagem(*caixa), resultado);
  }

  // The last argument picks the default button: true for the first, false for the second. Adding
  // 256 to the style also selects the second, and it prevails even when the argument is true (36 +
  // 256 = 292 gives No).
  void segundoBotaoPadrao()
  {
    auto primeiro = CriarCaixaMensagem(QStringLiteral("T"), QString(), 36, true);
    QCOMPARE(primeiro->defaultButton(), primeiro->button(QMessageBox::Yes));
    auto segundo = CriarCaixaMensagem(QStringLiteral("T"), QString(), 36, false);
    QCOMPARE(segundo->defaultButton(), segundo->button(QMessageBox::No));
    auto estilo256 = CriarCaixaMensagem(QStringLiteral("T"), QString(), 36 + 256, true);
    QCOMPARE(estilo256->defaultButton(), estilo256->button(QMessageBox::No));
  }
};
VZ_TEST(TestMensagem)

// The timed dialog, its timer driven tick by tick.
class TestMensagemTempo : public QObject
{
  Q_OBJECT

  static QPushButton *Botao(const char *nome)
  {
    // Valid only while a timed dialog is open, that is, inside a step run by Rodar; otherwise
    // Atual() is null and is dereferenced here.
    return TfrmMensagemTime::Atual()->findChild<QPushButton *>(QString::fromLatin1(nome));
  }
  // Runs MensagemTempo; `passo` acts on the showing dialog once the modal loop runs.
  static int Rodar(int segundos, int tipo, bool bloquear, std::function<void(TfrmMensagemTime &)> passo)
  {
    // Executar blocks until the dialog closes, so the step has to be queued first; the zero timer
    // fires once the modal loop is running. A failed QVERIFY inside the step returns from the step
    // alone, and control comes back here, so the dialog is still closed and the run doesn't hang.
    QTimer::singleShot(0, [passo] {
      TfrmMensagemTime *f = TfrmMensagemTime::Atual();
      QVERIFY(f);
      passo(*f);
      // Whatever the step left open is closed by a plain reject (result 2).
      if (TfrmMensagemTime::Atual() && TfrmMensagemTime::Atual()->isVisible())
        TfrmMensagemTime::Atual()->reject();
    });
    return TfrmMensagemTime::Executar(QStringLiteral("Mensagem de teste"), QStringLiteral("Aviso"), segundos,
                                      std::nullopt, tipo, bloquear);
  }

private slots:
  // When time runs out, type 2 returns 6 as if confirmed and type 3 returns 7 as if left.
  void fechaSozinho_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("resultado");
    QTest::newRow("tipo 2 confirma") << 2 << 6;
    QTest::newRow("tipo 3 sai") << 3 << 7;
  }
  void fechaSozinho()
  {
    QFETCH(int, tipo);
    QFETCH(int, resultado);
    int ticks = 0;
    // Ticks are called directly, so no real seconds have to pass. From 5, four ticks leave the
    // caption at "Ok (1s)" with the dialog still open, and the fifth closes it.
    const int r = Rodar(5, tipo, false, [&](TfrmMensagemTime &f) {
      for (int i = 0; i < 4; ++i) {
        f.TimerFecharTimer();
        ++ticks;
      }
      QVERIFY(f.isVisible());
      QCOMPARE(Botao("BtnOk")->text(), QStringLiteral("Ok (1s)"));
      f.TimerFecharTimer();
      ++ticks;
    });
    // Shows that the step really ran to its end, and that the dialog was not closed by something
    // else first.
    QCOMPARE(ticks, 5);
    QCOMPARE(r, resultado);
    QVERIFY(!TfrmMensagemTime::Atual());
  }

  void tipo0TravaAteOFim()
  {
    // Type 0 shows just the exit button and ignores Enter and Escape while counting. Reaching zero
    // enables the button but leaves the dialog open, unlike types 2 and 3.
    const int r = Rodar(10, 0, false, [](TfrmMensagemTime &f) {
      QVERIFY(!Botao("BtnSair")->isEnabled());
      QCOMPARE(Botao("BtnSair")->text(), QStringLiteral("Sair (10s)"));
      QVERIFY(Botao("BtnSair")->isVisible());
      QVERIFY(!Botao("BtnOk")->isVisible());
      QTest::keyClick(&f, Qt::Key_Return);
      QTest::keyClick(&f, Qt::Key_Escape);
      QVERIFY(f.isVisible());
      for (int i = 0; i < 9; ++i)
        f.TimerFecharTimer();
      QCOMPARE(Botao("BtnSair")->text(), QStringLiteral("Sair (1s)"));
      f.TimerFecharTimer();
      QVERIFY(Botao("BtnSair")->isEnabled());
      QCOMPARE(Botao("BtnSair")->text(), QStringLiteral("Sair"));
      QVERIFY(f.isVisible());
      QTest::keyClick(&f, Qt::Key_Escape);
    });
    // A result of 7 shows that Escape closed the dialog; the fallback reject in Rodar would have
    // given 2.
    QCOMPARE(r, 7);
  }

  void tipo1BloquearTudo()
  {
    // With blocking on, type 1 holds both buttons disabled until the third tick. Escape has no
    // effect before that, and Enter confirms afterwards with 6.
    const int r = Rodar(3, 1, true, [](TfrmMensagemTime &f) {
      QVERIFY(!Botao("BtnOk")->isEnabled());
      QVERIFY(!Botao("BtnCancel")->isEnabled());
      QTest::keyClick(&f, Qt::Key_Escape);
      QVERIFY(f.isVisible());
      for (int i = 0; i < 3; ++i)
        f.TimerFecharTimer();
      QVERIFY(Botao("BtnOk")->isEnabled());
      QVERIFY(Botao("BtnCancel")->isEnabled());
      QTest::keyClick(&f, Qt::Key_Return);
    });
    QCOMPARE(r, 6);
  }

  void semContagem()
  {
    // With 0 seconds the blocking flag has no effect: nothing would ever count down to release the
    // buttons, so they start enabled, carry no seconds in their captions and the timer stays
    // stopped.
    const int r = Rodar(0, 1, true, [](TfrmMensagemTime &f) {
      QVERIFY(Botao("BtnOk")->isEnabled());
      QVERIFY(Botao("BtnCancel")->isEnabled());
      QCOMPARE(Botao("BtnOk")->text(), QStringLiteral("Ok"));
      QCOMPARE(Botao("BtnCancel")->text(), QStringLiteral("Cancelar"));
      QVERIFY(f.findChild<QTimer *>(QStringLiteral("TimerFechar"))->isActive() == false);
    });
    // The step leaves the dialog open, so this 2 comes from the reject in Rodar.
    QCOMPARE(r, 2);
  }

  void tipoInvalidoViraZero()
  {
    // An unknown type falls back to 0, which shows the warning picture instead of the question.
    // With no countdown Enter works immediately and gives type 0's result, 7.
    const int r = Rodar(0, 7, false, [](TfrmMensagemTime &f) {
      QCOMPARE(f.Tipo(), 0);
      QVERIFY(f.findChild<QLabel *>(QStringLiteral("imgAviso"))->isVisible());
      QVERIFY(!f.findChild<QLabel *>(QStringLiteral("imgPergunta"))->isVisible());
      QTest::keyClick(&f, Qt::Key_Return);
    });
    QCOMPARE(r, 7);
  }

  void umDeCadaVez()
  {
    // Starts at -1 so that the 0 expected below can't be mistaken for a nested call that never
    // ran.
    int interno = -1;
    const int r = Rodar(0, 0, false, [&](TfrmMensagemTime &f) {
      // A second dialog requested while one is open is refused: the call returns 0 without
      // blocking, and the first dialog stays usable until it is rejected.
      interno = TfrmMensagemTime::Executar(QStringLiteral("outra"), QStringLiteral("x"), 0, std::nullopt, 0, false);
      f.reject();
    });
    QCOMPARE(interno, 0);
    QCOMPARE(r, 2);
  }

  void altF4NaoFecha()
  {
    Rodar(0, 0, false, [](TfrmMensagemTime &f) {
      // Closing the window as the window manager does (Alt+F4).
      QVERIFY(f.windowHandle());
      // Closing through the window handle takes the path of a close event, which the dialog
      // refuses. A direct reject() is still honoured, and that is how Rodar ends this case.
      f.windowHandle()->close();
      QVERIFY(f.isVisible());
    });
  }
};
VZ_TEST(TestMensagemTempo)

class TestPrompts : public QObject
{
  Q_OBJECT
private slots:
  void senha()
  {
    // The initial value comes selected, so typing replaces it. The 31 characters typed below are
    // cut to the first 20, and the text beginning with "senha" shows that "abc" is gone.
    auto f = TFormPrompt::Senha(QStringLiteral("Liberação"), QStringLiteral("Senha do gerente"), QStringLiteral("abc"));
    TEditEx *e = f->findChild<TEditEx *>(QStringLiteral("edtValor"));
    QVERIFY(e);
    QCOMPARE(e->echoMode(), QLineEdit::Password);
    QCOMPARE(e->selectedText(), QStringLiteral("abc"));
    QTest::keyClicks(e, QStringLiteral("senhamuitolongademaisparaocampo"));
    QCOMPARE(e->text().size(), 20);
    QCOMPARE(e->text().left(5), QStringLiteral("senha"));
    f->findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
    // After a cancel the typed text is dropped and the value passed in comes back.
    QCOMPARE(f->ResultadoSenha(QStringLiteral("abc")), QStringLiteral("abc"));

    auto g = TFormPrompt::Senha(QStringLiteral("L"), QStringLiteral("S"), QString());
    QTest::keyClicks(g->Editor, QStringLiteral("x1"));
    g->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
    QCOMPARE(g->ResultadoSenha(QString()), QStringLiteral("x1"));
  }

  // Cancelling gives 0, not the initial 15. The editor drops anything but digits, so typing "4.2a"
  // over the selected 15 leaves "42".
  void numero()
  {
    auto f = TFormPrompt::Numero(QStringLiteral("Qtd"), QStringLiteral("Quantidade"), 15);
    QCOMPARE(f->Editor->text(), QStringLiteral("15"));
    f->BtnCancel->click();
    QCOMPARE(f->ResultadoNumero(), 0);

    auto g = TFormPrompt::Numero(QStringLiteral("Qtd"), QStringLiteral("Quantidade"), 15);
    QTest::keyClicks(g->Editor, QStringLiteral("4.2a"));
    QCOMPARE(g->Editor->text(), QStringLiteral("42"));
    g->BtnOk->click();
    QCOMPARE(g->ResultadoNumero(), 42);

    auto h = TFormPrompt::Numero(QStringLiteral("Qtd"), QStringLiteral("Quantidade"), 15);
    h->Editor->clear();
    h->BtnOk->click();
    // Confirming an empty editor throws instead of returning 0, so callers must be ready for
    // EConvertError; a 0 can't be told apart from a cancel.
    QVERIFY_THROWS_EXCEPTION(EConvertError, h->ResultadoNumero());
  }

  void promptLongoAlargaOForm()
  {
    auto curto = TFormPrompt::Numero(QStringLiteral("Q"), QStringLiteral("N"), 0);
    // The form grows with its label, keeping on the right the same margin the label has on the
    // left.
    auto longo = TFormPrompt::Numero(QStringLiteral("Q"), QString(200, u'W'), 0);
    QVERIFY(longo->width() > curto->width());
    QCOMPARE(longo->width(), longo->lblPrompt->width() + 2 * longo->lblPrompt->x());
    // Equal gaps around the two buttons.
    const int g1 = curto->BtnOk->x();
    // QRect::right() is the last pixel inside the button, hence the extra 1: a button at x 10 and
    // 80 wide ends at 89, and a neighbour at 100 leaves a gap of 100 - 89 - 1 = 10. One pixel of
    // difference is accepted for rounding.
    const int g2 = curto->BtnCancel->x() - curto->BtnOk->geometry().right() - 1;
    QVERIFY(qAbs(g1 - g2) <= 1);
  }
};
VZ_TEST(TestPrompts)

class TestStatusProgresso : public QObject
{
  Q_OBJECT
private slots:
  void status()
  {
    TDialogosQt d;
    d.ExibirStatus(QStringLiteral("NF-e"), QStringLiteral("Enviando lote"));
    TfrmStatus *f = TfrmStatus::Atual();
    QVERIFY(f);
    // Empty strings mean "keep what is there": neither line changes here, and the later call with
    // an empty title replaces just the status text.
    d.ExibirStatus(QString(), QString());
    QCOMPARE(f->lbl1->text(), QStringLiteral("NF-e"));
    QCOMPARE(f->lblStatus->text(), QStringLiteral("Enviando lote"));
    // Both lines on grey, the title in white.
    QCOMPARE(f->lbl1->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    QCOMPARE(f->lbl1->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(f->lblStatus->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    d.ExibirStatus(QString(), QStringLiteral("Consultando"));
    // Later calls reuse the open window instead of creating another.
    QCOMPARE(TfrmStatus::Atual(), f);
    QCOMPARE(f->lblStatus->text(), QStringLiteral("Consultando"));
    d.FecharStatus();
    QVERIFY(!TfrmStatus::Atual());
    // Closing again with no window open must do nothing, so callers may close without checking.
    d.FecharStatus();
  }

  void progresso()
  {
    TDialogosQt d;
    d.IncrementarProgresso(60000); // no window: nothing, and no wait
    QVERIFY(!TfrmProgresso::Atual());
    d.ExibirProgresso(QStringLiteral("Backup"), QStringLiteral("Tabela 1"), QStringLiteral("produtos"), 3);
    // On an open window the title and the maximum stay as first given ("Backup", 3 and not 99).
    // The text is replaced, and the empty detail keeps "produtos".
    d.ExibirProgresso(QStringLiteral("Outro"), QStringLiteral("Tabela 2"), QString(), 99);
    TfrmProgresso *f = TfrmProgresso::Atual();
    QCOMPARE(f->windowTitle(), QStringLiteral("Backup"));
    QCOMPARE(f->pbProgresso->maximum(), 3);
    QCOMPARE(f->lblTexto->text(), QStringLiteral("Tabela 2"));
    QCOMPARE(f->lblDetalhe->text(), QStringLiteral("produtos"));
    // Passing 0 avoids the wait; each call advances the bar by one, so two calls reach 2 of 3.
    d.IncrementarProgresso(0);
    d.IncrementarProgresso(0);
    QCOMPARE(f->pbProgresso->value(), 2);
    d.FecharProgresso();
    QVERIFY(!TfrmProgresso::Atual());
  }
};
VZ_TEST(TestStatusProgresso)


// Qt's own texts speak Portuguese once the programs' dialog service is in: the translation is
// loaded, and a text field's context menu, opened as the operator opens it, lists its actions in
// Portuguese.
class TestTraducaoQt : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase() { InstalarDialogosQt(); }
  // The service is global to the process, so it is removed to leave later test classes with the
  // silent answers.
  void cleanupTestCase() { InstalarDialogos(nullptr); }

  void traducaoCarregada()
  {
    // Checked on its own so that a missing translation is named here; the two tests after it would
    // then fail as well, but just as differing texts.
    QVERIFY2(InstalarTraducaoQt(), "qtbase_pt_BR.qm não encontrado: falta o pacote qt6-translations-l10n");
  }

  // The file chooser the programs open (Qt's own, not the desktop's) labels its parts in Portuguese.
  void escolhaDeArquivo()
  {
    QFileDialog d(nullptr, QStringLiteral("Abrir XML"));
    // Needed before the lookups below: the labels and the button box exist as child widgets when
    // Qt draws the dialog itself, and a native one would leave findChild with null pointers.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList textos;
    // These are the object names Qt gives its own dialog's parts, so the test depends on them.
    for (const char *nome : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
      textos << d.findChild<QLabel *>(QString::fromLatin1(nome))->text();
    const auto *botoes = d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    textos << botoes->button(QDialogButtonBox::Open)->text() << botoes->button(QDialogButtonBox::Cancel)->text();
    QCOMPARE(textos, QStringList({"Procurar em:", "&Nome do arquivo:", "Arquivos do tipo:", "&Abrir", "Cancelar"}));
  }

  void menuDoCampoDeTexto()
  {
    QLineEdit campo;
    campo.setObjectName(QStringLiteral("edtTexto"));
    campo.setText(QStringLiteral("ABC"));
    campo.selectAll();
    campo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&campo));
    // The event is sent straight to the field, which opens its menu as a popup without blocking.
    // Control therefore returns here with the menu still open, to be found as the active popup.
    QContextMenuEvent clique(QContextMenuEvent::Mouse, QPoint(5, 5), campo.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&campo, &clique);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList textos;
    // An action's text may carry its shortcut after a tab, so just the part before it is kept:
    // "&Copiar" followed by a tab and a key name becomes "&Copiar".
    for (const QAction *a : menu->actions())
      if (!a->isSeparator())
        textos << a->text().section(u'\t', 0, 0);
    // Closed before the comparison because a failing QCOMPARE returns at once and would leave the
    // popup open.
    menu->close();
    QCOMPARE(textos, QStringList({"&Desfazer", "&Refazer", "Recor&tar", "&Copiar", "C&olar", "Excluir", "Selecionar tudo"}));
  }
};

VZ_TEST(TestTraducaoQt)

#include "tst_Dialogos.moc"
