// Every screen the menu can open, created as the program creates it: each enabled button, action
// and shortcut an operator can press runs something, and no grid of it, on a tab shown or not, is
// captioned with its fields' names.
#include "ApoioComandos.h"

#include "payments/ControleCaixa.h"
#include "platform/ui/RegistroTelas.h"
#include "support/ApoioLegibilidade.h"
#include "support/DialogosRoteiro.h"
#include "support/LigacoesTela.h"
#include "support/VzTest.h"

#include "foundation/DireitosTela.h"
#include "foundation/screens/BaseTela.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace comandosteste;

namespace {

// Controls that stay without an action, each with its reason.
const QHash<QString, QString> &SemAcao()
{
  static const QHash<QString, QString> s{};
  return s;
}

} // namespace

// A form of buttons only, for the press rules of its buttons.
class TfrmBotoesTeste : public TFormTela
{
  Q_OBJECT
public:
  TfrmBotoesTeste() { setObjectName(u"frmBotoesTeste"_s); }

protected:
  bool FormKeyDown(QKeyEvent *, QWidget *) override { return false; }
};

class TestLigacoesTelas : public QObject
{
  Q_OBJECT
  AmbienteComandos fA;

  legibilidade::TColunasBanco fBanco;

  static QString Lista(const QStringList &l) { return l.join(u"\n  "_s); }
  // The captions of every grid of the window that are names of its fields or columns.
  QStringList Cabecalhos(QWidget *janela) const
  {
    QStringList falhas;
    for (const QTableView *g : janela->findChildren<QTableView *>())
      legibilidade::VerificarLegendas(g, fBanco, true, falhas);
    falhas.removeDuplicates();
    return falhas;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fA.Iniciar();
    fBanco = legibilidade::TColunasBanco::Ler(fA.Outra);
    fA.Janela->show();
    ProcessarComandos();
  }
  void cleanupTestCase()
  {
    // The screens made the cash register on the data module's connection.
    TControleCaixa::ResetInstanceForTests();
    fA.Terminar();
  }
  void cleanup() { DialogosRoteiro::Desinstalar(); }

  // The check itself: what runs nothing is named, what runs something or cannot be pressed is not.
  void verificacaoAcusaOSolto()
  {
    QWidget janela;
    janela.setObjectName(u"frmTeste"_s);
    auto *ligado = new QPushButton(u"Ligado"_s, &janela);
    ligado->setObjectName(u"btnLigado"_s);
    connect(ligado, &QPushButton::clicked, &janela, [] {});
    (new QPushButton(u"Solto"_s, &janela))->setObjectName(u"btnSolto"_s);
    auto *desligado = new QPushButton(u"Desligado"_s, &janela);
    desligado->setEnabled(false);
    auto *oculto = new QPushButton(u"Oculto"_s, &janela);
    oculto->hide();
    auto *semHandler = new TBotaoTela(u"BtnSemHandler"_s, u"Nada"_s, QString(), &janela);
    connect(semHandler, &QPushButton::clicked, semHandler, [semHandler] { semHandler->Click(); });
    auto *acaoSolta = new QAction(u"Solta"_s, &janela);
    acaoSolta->setObjectName(u"actSolta"_s);
    auto *acaoLigada = new QAction(u"Ligada"_s, &janela);
    connect(acaoLigada, &QAction::triggered, &janela, [] {});
    (new QShortcut(QKeySequence(u"F9"_s), &janela))->setObjectName(u"atalhoSolto"_s);
    janela.show();
    QCOMPARE(vztest::ControlesSemLigacao(&janela),
             (QStringList{u"frmTeste/btnSolto"_s, u"frmTeste/BtnSemHandler"_s, u"frmTeste/actSolta"_s,
                          u"frmTeste/atalhoSolto"_s}));
    QCOMPARE(vztest::ControlesSemLigacao(&janela, {{u"frmTeste/btnSolto"_s, u"motivo"_s}}).size(), 3);
  }

  // A press runs the handler only on a button the operator can use: enabled, shown and granted
  // (a screen that enables again what the rights took away does not undo the rights).
  void cliqueRespeitaEstadoEDireitos()
  {
    DefinirComponentesBloqueados([](const QString &form) {
      return form == u"frmBotoesTeste"_s ? QStringList{u"BtnBloqueado"_s} : QStringList();
    });
    const auto fim = qScopeGuard([] { DefinirComponentesBloqueados({}); });
    TfrmBotoesTeste tela;
    QStringList rodados;
    QList<TBotaoTela *> botoes;
    for (const QString &n : {u"BtnLivre"_s, u"BtnDesabilitado"_s, u"BtnOculto"_s, u"BtnBloqueado"_s}) {
      auto *b = new TBotaoTela(n, n, QString(), &tela);
      b->SetOnClick([&rodados, n] { rodados << n; });
      connect(b, &QPushButton::clicked, b, [b] { b->Click(); });
      botoes << b;
    }
    tela.show();
    BloquearComponentes(&tela);
    botoes.at(1)->setEnabled(false);
    botoes.at(2)->hide();
    botoes.at(3)->setEnabled(true);
    for (TBotaoTela *b : botoes) {
      QTest::mouseClick(b, Qt::LeftButton);
      b->Click();
    }
    QCOMPARE(rodados, (QStringList{u"BtnLivre"_s, u"BtnLivre"_s}));
    // A key whose handler refuses with its own message still reaches it.
    botoes.at(1)->Executar();
    QCOMPARE(rodados.last(), u"BtnDesabilitado"_s);
  }

  void janelaPrincipal()
  {
    const QStringList soltos = vztest::ControlesSemLigacao(fA.Janela, SemAcao());
    QVERIFY2(soltos.isEmpty(), qPrintable(u"sem ação:\n  "_s + Lista(soltos)));
  }

  void telas_data()
  {
    QTest::addColumn<QString>("classe");
    for (const QString &c : TelasRegistradas())
      QTest::newRow(qPrintable(c)) << c;
  }
  void telas()
  {
    QFETCH(QString, classe);
    DialogosRoteiro::Guarda op;
    QPointer<QWidget> tela = AbrirTela(classe);
    ProcessarComandos();
    if (!tela)
      QSKIP(qPrintable(u"não abriu: "_s + op->Ultima().texto));
    const QStringList soltos = vztest::ControlesSemLigacao(tela, SemAcao());
    const QStringList cabecalhos = Cabecalhos(tela);
    if (tela) {
      if (auto *sub = qobject_cast<QMdiSubWindow *>(tela->parentWidget()))
        sub->close();
      else
        tela->close();
    }
    ProcessarComandos();
    QVERIFY2(soltos.isEmpty(), qPrintable(u"sem ação:\n  "_s + Lista(soltos)));
    QVERIFY2(cabecalhos.isEmpty(), qPrintable(Lista(cabecalhos)));
  }

  void modais_data()
  {
    QTest::addColumn<QString>("classe");
    for (const QString &c : TelasModaisRegistradas())
      QTest::newRow(qPrintable(c)) << c;
  }
  void modais()
  {
    QFETCH(QString, classe);
    DialogosRoteiro::Guarda op;
    bool aberta = false;
    QStringList soltos, cabecalhos;
    // The window is looked at once it is up, then closed.
    QTimer vez;
    vez.setInterval(0);
    connect(&vez, &QTimer::timeout, this, [&] {
      QWidget *m = QApplication::activeModalWidget();
      if (!m || !m->isVisible())
        return;
      aberta = true;
      soltos = vztest::ControlesSemLigacao(m, SemAcao());
      cabecalhos = Cabecalhos(m);
      vez.stop();
      if (auto *d = qobject_cast<QDialog *>(m))
        d->reject();
      else
        m->close();
    });
    vez.start();
    AbrirTelaModal(classe, fA.Janela);
    vez.stop();
    ProcessarComandos();
    if (!aberta)
      QSKIP(qPrintable(u"não abriu: "_s + op->Ultima().texto));
    QVERIFY2(soltos.isEmpty(), qPrintable(u"sem ação:\n  "_s + Lista(soltos)));
    QVERIFY2(cabecalhos.isEmpty(), qPrintable(Lista(cabecalhos)));
  }
};
VZ_TEST(TestLigacoesTelas)

#include "tst_LigacoesTelas.moc"
