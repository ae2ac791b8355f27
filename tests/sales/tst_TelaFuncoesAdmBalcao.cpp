// The counter-sale window's "ADM" and "TEF" menus and F8 on an empty sale, reached as the operator
// reaches them: the items in their order and visibility, and each one running its function with
// the window's caption.
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/OperadorLogado.h"
#include "foundation/ValoresProcesso.h"
#include "payments/ControleCaixa.h"
#include "payments/TelasCaixaRoteiro.h"
#include "payments/cash/screens/TelasCaixaQt.h"
#include "foundation/Balanca.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "platform/ui/RegistroTelas.h"
#include "stock/Estoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QAction>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;
using vendas::TfrmVendaBalcao;

// The database and f last for the whole class, while the dialog script and the window last for one
// test. Settings written by one test stay in the database, so each test writes both
// ControleDoCaixa and ativado before it opens the window.
class TestTelaFuncoesAdmBalcao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas f;
  DialogosRoteiro *fOp = nullptr;

  // Null when the opened screen is of another class or none opened, which is why callers check the
  // result with QVERIFY.
  TfrmVendaBalcao *Abrir() { return qobject_cast<TfrmVendaBalcao *>(AbrirTela(u"TfrmVendaBalcao"_s)); }
  // The QVERIFY leaves only this helper: a failed commit marks the test as failed, but the calling
  // test runs on.
  void Config(const QString &grupo, const QString &chave, const QString &valor)
  {
    QSqlDatabase &c = f.DM().FDConnection();
    SetConfig(grupo, chave, valor, c, false);
    QVERIFY(c.commit());
  }
  // Names come in menu order. An action without an object name, a separator for instance, adds an
  // empty string, so putting one in a menu changes the lists that menus() compares.
  static QStringList Itens(QMenu *m, bool soVisiveis)
  {
    QStringList r;
    for (QAction *a : m->actions())
      if (!soVisiveis || a->isVisible())
        r << a->objectName();
    return r;
  }

private slots:
  void initTestCase() { f.Criar(fDb); }
  void cleanupTestCase()
  {
    // These instances are shared by the whole process, so they are reset here, before f is taken
    // down.
    TControleCaixa::ResetInstanceForTests();
    uEstoque::TEstoque::RedefinirParaTestes();
    vendas::TBalancaACBr::RedefinirParaTestes();
    IdOperadorLogado.clear();
    f.Destruir();
  }
  void init()
  {
    fOp = &DialogosRoteiro::Instalar();
    IdOperadorLogado = u"1"_s;
  }
  void cleanup()
  {
    // The window closes while the dialog script is still installed, so a message raised by the
    // closing goes to the script.
    f.FecharJanela();
    DialogosRoteiro::Desinstalar();
    VendaAberta = false;
  }

  // The cash items follow the cash control, "Reimprimir Venda" a fiscal document.
  void menus_data()
  {
    // The rows cover the four combinations of the two settings. The lists are compared in order,
    // and ReimprimirSuprimentoSangria1, though it follows the cash control, stands after
    // ReimprimirVenda1; that is why it is added to each row and not kept in caixa.
    QTest::addColumn<QString>("controleCaixa");
    QTest::addColumn<QString>("nfce");
    QTest::addColumn<QStringList>("visiveis");
    const QStringList caixa{u"AberturadeCaixa1"_s, u"FechamentodeCaixa1"_s, u"VisualizarCaixa1"_s, u"Suprimento1"_s,
                            u"Sangria1"_s, u"Despesa1"_s};
    QTest::newRow("caixa e NFC-e") << u"True"_s << u"True"_s
                                   << (caixa + QStringList{u"ReimprimirVenda1"_s, u"ReimprimirSuprimentoSangria1"_s});
    QTest::newRow("só caixa") << u"True"_s << u"False"_s << (caixa + QStringList{u"ReimprimirSuprimentoSangria1"_s});
    QTest::newRow("só NFC-e") << u"False"_s << u"True"_s << QStringList{u"ReimprimirVenda1"_s};
    QTest::newRow("nenhum") << u"False"_s << u"False"_s << QStringList{};
  }
  void menus()
  {
    QFETCH(QString, controleCaixa);
    QFETCH(QString, nfce);
    QFETCH(QStringList, visiveis);
    Config(u"InfoGeral"_s, u"ControleDoCaixa"_s, controleCaixa);
    Config(u"NFCe"_s, u"ativado"_s, nfce);
    f.AbrirJanela();
    TfrmVendaBalcao *t = Abrir();
    QVERIFY(t);
    // The full list is the same for each data row: an item that does not apply is hidden, not
    // removed from the menu.
    QCOMPARE(Itens(t->pFuncoesADM, false),
             (QStringList{u"AberturadeCaixa1"_s, u"FechamentodeCaixa1"_s, u"VisualizarCaixa1"_s, u"Suprimento1"_s,
                          u"Sangria1"_s, u"Despesa1"_s, u"ReimprimirVenda1"_s, u"ReimprimirSuprimentoSangria1"_s}));
    QCOMPARE(Itens(t->pFuncoesADM, true), visiveis);
    // With no visible item the button itself goes, as in the row "nenhum". isVisibleTo() asks
    // about the button relative to the screen, so the answer does not depend on the main window
    // being shown.
    QCOMPARE(t->btnFuncoesADM->isVisibleTo(t), !visiveis.isEmpty());
    QCOMPARE(Itens(t->pTef, false),
             (QStringList{u"ReimprimirTransao1"_s, u"ResgatedePrmio1"_s, u"CancelarUltimaTransao1"_s}));
    if (!visiveis.isEmpty())
      f.Foto(u"venda-balcao-adm-"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
  }

  // "Fechamento de Caixa" with the box closed: the refusal with the window's caption, the notice.
  void fechamentoPeloMenu()
  {
    Config(u"InfoGeral"_s, u"ControleDoCaixa"_s, u"True"_s);
    Config(u"NFCe"_s, u"ativado"_s, u"False"_s);
    TConfigIni::GetInstance()->SetIdCaixa(1);
    QSqlDatabase &c = f.DM().FDConnection();
    // IGNORE because the row may be there from another test on the same database. No operator
    // entry is inserted, and that leaves the box closed.
    QVERIFY(Executar(c, u"INSERT IGNORE INTO caixas (idCaixa, tipo, descricao) VALUES (1, 'C', 'CAIXA 1')"_s));
    QVERIFY(c.commit());
    f.AbrirJanela();
    TfrmVendaBalcao *t = Abrir();
    QVERIFY(t);
    // trigger() runs the action directly, without popping up the menu, which would wait for a
    // choice.
    t->findChild<QAction *>(u"FechamentodeCaixa1"_s)->trigger();
    QCOMPARE(fOp->Ultima().texto, u"O Caixa já está fechado."_s);
    QCOMPARE(fOp->Ultima().titulo, t->windowTitle());
    QCOMPARE(t->lblAviso->text(), u"CAIXA FECHADO"_s);
  }

  // The cash items of the menu open the cash register's own forms (and picker) for the station's
  // box and the operator, the screen naming none of them.
  void formulariosDoCaixa_data()
  {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("formularios");
    // Counts the uses of the picker. The reprint goes to the picker and opens no form, hence its
    // empty list and its 1.
    QTest::addColumn<int>("escolhas");
    QTest::newRow("suprimento") << u"Suprimento1"_s << QStringList{u"Suprimento 1/1"_s} << 0;
    QTest::newRow("despesa") << u"Despesa1"_s << QStringList{u"Despesa 1/1"_s} << 0;
    QTest::newRow("reimpressão") << u"ReimprimirSuprimentoSangria1"_s << QStringList{} << 1;
  }
  void formulariosDoCaixa()
  {
    QFETCH(QString, item);
    Config(u"InfoGeral"_s, u"ControleDoCaixa"_s, u"True"_s);
    Config(u"NFCe"_s, u"ativado"_s, u"False"_s);
    TConfigIni::GetInstance()->SetIdCaixa(1);
    QSqlDatabase &c = f.DM().FDConnection();
    QVERIFY(Executar(c, u"INSERT IGNORE INTO caixas (idCaixa, tipo, descricao) VALUES (1, 'C', 'CAIXA 1')"_s));
    QVERIFY(Executar(c, u"INSERT IGNORE INTO acesso_operadores (idOperador, login) VALUES (1, 'op1')"_s));
    // An entry of operator 1 in box 1 opens the box that the menu items work on.
    QVERIFY(Executar(c, u"INSERT INTO entrada_operadores (idEntradaOperador, idCaixa, idOprAbertura, dtHrEntrada) "
                        "VALUES (getId('entrada_operadores'), 1, 1, '2024-03-15 08:00:00')"_s));
    QVERIFY(c.commit());
    // Runs on each way out, a failed check included, so that the open entry does not reach a test
    // that expects the box closed.
    const auto turno = qScopeGuard([&c] {
      Executar(c, u"DELETE FROM entrada_operadores"_s);
      c.commit();
    });
    TelasCaixaRoteiro &telas = TelasCaixaRoteiro::Instalar();
    // Puts the Qt forms back in place of the scripted ones. Guards run in reverse order, so this
    // comes before the entry is deleted.
    const auto telasQt = qScopeGuard([] { InstalarTelasCaixaQt(); });
    f.AbrirJanela();
    TfrmVendaBalcao *t = Abrir();
    QVERIFY(t);
    t->findChild<QAction *>(item)->trigger();
    // A refusal would show up as a message; its text is then printed with the failure.
    QVERIFY2(fOp->Textos({u"Mensagem"_s}).isEmpty(), qPrintable(fOp->Textos({u"Mensagem"_s}).join(u'|')));
    QTEST(telas.formularios, "formularios");
    QTEST(telas.escolhas, "escolhas");
  }

  // F8 on the empty sale: the release, the question, then the station's set-up checked before any
  // picker; the error reaches the box with the window's caption.
  void f8SemCaixa()
  {
    Config(u"NFCe"_s, u"ativado"_s, u"True"_s);
    Config(u"InfoGeral"_s, u"ControleDoCaixa"_s, u"False"_s);
    TConfigIni::GetInstance()->SetIdCaixa(0);
    f.AbrirJanela();
    TfrmVendaBalcao *t = Abrir();
    QVERIFY(t);
    fOp->Limpar();
    // The answer is queued before the key because the question is asked and answered while
    // keyClick() is still running.
    fOp->Responder(IDYES);
    QTest::keyClick(t, Qt::Key_F8);
    QCOMPARE(fOp->Textos({u"Mensagem"_s}),
             (QStringList{u"Deseja cancelar venda anteriores?"_s,
                          u"Selecione um caixa em: Manutenção >> Configurações livres >> Vendas >> Caixa padrão."_s}));
    QCOMPARE(fOp->Ultima().titulo, t->windowTitle());
    // The configuration object is shared by the process, so the station's box goes back to 1.
    TConfigIni::GetInstance()->SetIdCaixa(1);
  }
};

VZ_TEST(TestTelaFuncoesAdmBalcao)
#include "tst_TelaFuncoesAdmBalcao.moc"
