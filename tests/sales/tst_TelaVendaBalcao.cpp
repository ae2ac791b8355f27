/*
 * Drives the counter-sale screen through its entry box, keys and buttons against a test database,
 * and checks the grid, the totals and the effect on the menu and the other windows. One database
 * with two products serves the whole class, while window, dialog script and menu action are made
 * anew for each test. Tests that launch items first replace the cash-box check and then use
 * Digitar(); tests on stored sales write one with GravarVendaMesa() and open it by its id.
 * VendaAberta is shared by the process, so cleanup() sets it back to false.
 */
#include "data/EmpresaAtual.h"
#include "foundation/Configuracoes.h"
#include "foundation/DireitosTela.h"
#include "foundation/ValoresProcesso.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/ControleCaixa.h"
#include "data/qmc/DtoVenda.h"
#include "sales/BloVendas.h"
#include "foundation/Balanca.h"
#include "sales/LancamentoBalcao.h"
#include "qmc/AberturaVendaBalcao.h"
#include "sales/screens/AbridorVendaBalcaoQt.h"
#include "sales/screens/UfrmEntradaManual.h"
#include "sales/screens/UfrmVendaBalcao.h"
#include "platform/ui/RegistroTelas.h"
#include "stock/Estoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using vendas::TfrmVendaBalcao;

// The counter-sale window opened from the menu: one screen and one sale, the accounts key given
// back, the keyboard following the rights, leaving refused while a sale is open, a stored sale
// shown without its cancelled items.
class TestTelaVendaBalcao : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas f;
  DialogosRoteiro *fOp = nullptr;
  // Owned by the main window as its QObject parent, and made again by init() for each test.
  QAction *fContas = nullptr;

  // Also the way to get at a screen that is already open: a second call returns the same one, as
  // abrirDuasVezes() checks.
  TfrmVendaBalcao *Abrir() { return qobject_cast<TfrmVendaBalcao *>(AbrirTela(u"TfrmVendaBalcao"_s)); }
  int Telas() const { return int(f.Area()->subWindowList().size()); }
  // Sets the text and confirms it without key events. A bar code, with or without a quantity
  // before "*", launches its item at once; "130" only selects the product and still needs
  // ConfirmarQuantidade(), as itensEFoto() shows.
  void Digitar(TfrmVendaBalcao *t, const QString &codigo)
  {
    t->edtLancamento->setText(codigo);
    t->ConfirmarCodigo();
  }

  // A table's stored sale: three items of 8,49, the second cancelled.
  int64_t GravarVendaMesa()
  {
    // The quantity equals the item number, so the items that count are 1 and 3 units: 4 x 8,49 =
    // 33,96. Returns the id of the saved sale, or 0 when saving or committing fails.
    QSqlDatabase &c = f.DM().FDConnection();
    vendas::TVendaBlo b(c);
    for (int i = 1; i <= 3; ++i) {
      auto it = std::make_shared<uDtoVenda::TItemVendaDto>();
      it->SetIdItem(i);
      it->SetIdProduto(130);
      it->SetNome(u"FEIJAO CARIOCA 1KG"_s);
      it->SetUn(u"UN"_s);
      it->SetQtde(Currency::FromInt(i));
      it->SetValUn(Currency::Parse(u"8.49"_s));
      it->SetCancelado(i == 2 ? u"S"_s : u"N"_s);
      b.Registro().Itens().Add(it);
    }
    b.Registro().SetObs(u"MESA 7"_s);
    // The commit is tried only after a save without error.
    if (b.Gravar().HasError || !c.commit())
      return 0;
    return b.Registro().IdVenda();
  }

private slots:
  void initTestCase()
  {
    f.Criar(fDb);
    QSqlDatabase &c = f.DM().FDConnection();
    for (const QString &s : {
             // The group comes before the products that name it. Product 101 has a bar code and
             // product 130 has none, so 130 is launched by its id. A failing statement ends
             // initTestCase(), and Qt Test then runs none of the tests.
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, tpFracionado) VALUES (901, 'Mercearia', 'P', '00', 'N')"_s,
             u"INSERT INTO estoque (idEstoque, status, descricao) VALUES (1, 'A', 'Loja') ON DUPLICATE KEY UPDATE status = 'A'"_s,
             u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, un, codBarras, valVenda, valCompra, status, "
             "tpOpcional, tpManufatura, tipoProd, cargaBalanca, cstICMS, cstICMSEnt) VALUES "
             "(101, 901, 'ARROZ TIPO 1 5KG', 'UN', '7891000100103', 25.90, 18.00, 'A', 'N', 'T', 0, 'N', '102', '000'),"
             "(130, 901, 'FEIJAO CARIOCA 1KG', 'UN', NULL, 8.49, 4.00, 'A', 'N', 'T', 0, 'N', '102', '000')"_s,
             u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (101, 100), (130, 100) ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
         })
      QVERIFY2(Executar(c, s), qPrintable(s));
    SetConfig(u"InfoGeral"_s, u"BloquearEstoqueNegativo"_s, u"False"_s, c, false);
    QVERIFY(c.commit());
  }
  void cleanupTestCase()
  {
    TControleCaixa::ResetInstanceForTests();
    uEstoque::TEstoque::RedefinirParaTestes();
    vendas::TBalancaACBr::RedefinirParaTestes();
    f.Destruir();
  }
  void init()
  {
    fOp = &DialogosRoteiro::Instalar();
    // An empty function blocks nothing. A test that wants a blocked button installs its own
    // function before it calls Abrir().
    DefinirComponentesBloqueados({});
    f.AbrirJanela();
    // The main menu's accounts-receivable item and its key.
    QWidget *janela = f.Area()->window();
    // Made before any test opens the screen, because the screen has to find this action and take
    // its key away while it is open.
    fContas = new QAction(u"Contas a &Receber"_s, janela);
    fContas->setObjectName(u"ContasaReceber1"_s);
    fContas->setShortcut(QKeySequence(Qt::Key_F11));
  }
  void cleanup()
  {
    f.FecharJanela();
    DialogosRoteiro::Desinstalar();
    DefinirComponentesBloqueados({});
    VendaAberta = false;
  }

  // The second opening must give back the same screen and the same TVenda object, so a sale in
  // progress is not lost by choosing the menu item again. Esc closes the screen here because no
  // item was launched.
  void abrirDuasVezes()
  {
    TfrmVendaBalcao *t = Abrir();
    QVERIFY(t);
    vendas::TVenda *venda = t->Venda();
    QVERIFY(venda);
    QCOMPARE(Abrir(), t);
    QCOMPARE(Telas(), 1);
    QCOMPARE(t->Venda(), venda);
    QCOMPARE(t->MenuContas(), fContas);
    QVERIFY(fContas->shortcut().isEmpty());
    QVERIFY(t->lblAviso->text().startsWith(u"CAIXA "_s)); // no sale yet: the cash box state
    QTest::keyClick(t, Qt::Key_Escape);
    // Lets pending events run, so that the windows are counted after the closing has finished.
    ApoioTelas::Processar();
    QCOMPARE(Telas(), 0);
    QCOMPARE(fContas->shortcut(), QKeySequence(Qt::Key_F11));
  }

  // One settings window and one list screen, to cover two kinds of screen opened over the sale.
  void outraTelaVemParaFrente_data()
  {
    QTest::addColumn<QString>("classe");
    QTest::newRow("janela de configurações") << u"TfrmConfiguracoesLivres"_s;
    QTest::newRow("lista de cadastro") << u"TlstQmc"_s;
  }
  void outraTelaVemParaFrente()
  {
    // Opened from the menu while the counter sale fills the area: the new screen is the one seen
    // and used, also once what the opening left pending has run.
    QFETCH(QString, classe);
    TfrmVendaBalcao *t = Abrir();
    QVERIFY(t);
    ApoioTelas::Processar();
    // The parent is the MDI subwindow that wraps the screen; the sale has to fill the area for the
    // test to mean something.
    QVERIFY(t->parentWidget()->isMaximized());
    QWidget *outra = AbrirTela(classe);
    QVERIFY(outra);
    ApoioTelas::Processar();
    QCOMPARE(f.Area()->activeSubWindow(), outra->parentWidget());
    // The active subwindow alone does not prove what is on top, so this takes the widget at the
    // centre of the area. childAt() gives the innermost child, which may be the new screen or
    // something inside it.
    QWidget *visto = f.Area()->viewport()->childAt(f.Area()->viewport()->rect().center());
    QVERIFY(visto == outra || outra->isAncestorOf(visto));
    f.Foto(u"venda_balcao_e_"_s + classe);
  }

  void sairComVendaAberta()
  {
    TfrmVendaBalcao *t = Abrir();
    // Replaces the cash-box check, so the launch does not need an open box in the database.
    t->Lancamento().VerificarCaixa = [] { return true; };
    Digitar(t, u"3*7891000100103"_s);
    QCOMPARE(t->dbcgItens->rowCount(), 1);
    QCOMPARE(t->lblAviso->text(), u"VENDA"_s);
    QVERIFY(VendaAberta);
    QTest::keyClick(t, Qt::Key_Escape);
    ApoioTelas::Processar();
    QCOMPARE(Telas(), 1);
    QCOMPARE(fOp->Ultima().texto, u"Existe uma venda em aberto. Finalize a venda ou cancele antes de sair."_s);
    QCOMPARE(fOp->Ultima().titulo, u"Venda Balcão"_s);
    // Alt+F4 does nothing.
    QTest::keyClick(t->edtLancamento, Qt::Key_F4, Qt::AltModifier);
    // Sent to the screen as well as to the entry box, since either could handle the key.
    QTest::keyClick(t, Qt::Key_F4, Qt::AltModifier);
    ApoioTelas::Processar();
    QCOMPARE(Telas(), 1);
    // A table sale closes.
    t->SetIdQmc(7);
    // The same Esc that was refused above now closes the screen with the item still launched; the
    // only change is the IdQmc.
    QTest::keyClick(t, Qt::Key_Escape);
    ApoioTelas::Processar();
    QCOMPARE(Telas(), 0);
    QVERIFY(!VendaAberta);
  }

  // A button the operator may not use disables its key too.
  void direitosDesligamTecla()
  {
    // The form is asked for by its name without the leading T. The function must be in place
    // before Abrir(), since the button is already disabled when the screen comes back.
    DefinirComponentesBloqueados([](const QString &form) {
      return form == u"frmVendaBalcao" ? QStringList{u"BtnCacelaItem"_s} : QStringList();
    });
    TfrmVendaBalcao *t = Abrir();
    QVERIFY(!t->BtnCacelaItem->isEnabled());
    t->Lancamento().VerificarCaixa = [] { return true; };
    Digitar(t, u"7891000100103"_s);
    QCOMPARE(t->dbcgItens->rowCount(), 1);
    fOp->Limpar();
    // F7 and the code "I" are both tried, and neither may ask which item to cancel. BtnCancel
    // stays enabled, so the block touches only the button it names.
    QTest::keyClick(t, Qt::Key_F7);
    Digitar(t, u"I"_s);
    QVERIFY(fOp->Chamadas(u"InputTexto"_s).isEmpty());
    QVERIFY(t->BtnCancel->isEnabled());
  }

  void itensEFoto()
  {
    TfrmVendaBalcao *t = Abrir();
    t->Lancamento().VerificarCaixa = [] { return true; };
    f.Area()->subWindowList().first()->showMaximized();
    Digitar(t, u"2*7891000100103"_s);
    Digitar(t, u"130"_s);
    QCOMPARE(t->lbProduto->text(), u"FEIJAO CARIOCA 1KG"_s);
    t->edtQtde->setText(u"3"_s);
    t->ConfirmarQuantidade();
    Digitar(t, u"7891000100103"_s);
    // Answers F7's question with item 1, the 2 x 25,90. Its row stays in the grid, struck out, but
    // its 51,80 no longer counts in the total.
    fOp->Responder(u"1"_s);
    QTest::keyClick(t, Qt::Key_F7);
    QCOMPARE(t->dbcgItens->rowCount(), 3);
    QVERIFY(t->dbcgItens->item(0, 1)->font().strikeOut());
    QCOMPARE(t->dbcgItens->item(1, 1)->text(), u"130 - FEIJAO CARIOCA 1KG"_s);
    QCOMPARE(t->LabelTotal->text(), u"51,37"_s); // 3 x 8,49 + 25,90
    ApoioTelas::Processar();
    f.Foto(u"VendaBalcao_itens"_s);
    // A click on the grid gives the focus back to the entry box that had it.
    t->activateWindow();
    // focusWidget() gives null while the application has no active window, so the focus check
    // below needs this wait.
    QVERIFY(QTest::qWaitForWindowActive(t->window()));
    t->edtNome->setFocus();
    ApoioTelas::Processar();
    // The focus moves from the name box to a button before the click, so the grid has to remember
    // the last entry box and not just the last focused widget.
    t->BtnFechar->setFocus();
    QTest::mouseClick(t->dbcgItens->viewport(), Qt::LeftButton, {},
                      t->dbcgItens->visualItemRect(t->dbcgItens->item(1, 1)).center());
    QCOMPARE(QApplication::focusWidget(), t->edtNome);
    // The sale is still open; with an IdQmc the screen can close in cleanup() without being
    // refused.
    t->SetIdQmc(1);
  }

  // The city lookup lists the cities of the company's state as it is stored, quote and backslash
  // included, and only those.
  void cidadesDaUfDaEmpresa_data()
  {
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QStringList>("cidades");
    QTest::newRow("aspa") << u"R'"_s << QStringList{u"VILA DA ASPA"_s};
    QTest::newRow("barra") << u"R\\"_s << QStringList{u"VILA DA BARRA"_s};
    // A percent sign would match every state if the value were used as a LIKE pattern; compared as
    // plain text it matches none.
    QTest::newRow("curinga") << u"%"_s << QStringList{};
  }
  void cidadesDaUfDaEmpresa()
  {
    QFETCH(QString, uf);
    QSqlDatabase &c = f.DM().FDConnection();
    // In SQL 'R''' is R and one quote. The four backslashes in the source are two in the
    // statement, which MySQL stores as one. NATAL belongs to another state and must not show up in
    // any row.
    QVERIFY(Executar(c, u"INSERT IGNORE INTO cidades (codCidade, uf, cidade) VALUES "
                        "('9999801', 'R''', 'VILA DA ASPA'), ('9999802', 'R\\\\', 'VILA DA BARRA'), "
                        "('9999803', 'RN', 'NATAL')"_s));
    QVERIFY(c.commit());
    // Empresa() is shared by the process, so the old state is kept here and put back as soon as
    // the click returns, before any check can end the test.
    const QString ufAntes = Empresa().UF;
    Empresa().UF = uf;
    // A table's sale opened on the screen: its customer fields are open to the operator.
    const int64_t id = GravarVendaMesa();
    TfrmVendaBalcao *t = Abrir();
    t->SetIdQmc(7);
    t->AbrirVenda(id, true, true);
    f.Area()->subWindowList().first()->showMaximized();
    ApoioTelas::Processar();
    QVERIFY(t->btnCidade->isVisible() && t->btnCidade->isEnabled());
    QStringList vistas;
    bool abriu = false;
    // Queued before the click because the click opens a modal window and does not return until
    // that window closes. The timer fires inside the window's own event loop, reads the list and
    // rejects the window to let the click return.
    QTimer::singleShot(0, this, [&] {
      auto *l = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
      abriu = l != nullptr;
      if (!l)
        return;
      TDataSet &ds = *l->zrqAuxiliar;
      for (int i = 0; ds.Active() && i < ds.RecordCount(); ++i)
        vistas << ds.ValueAt(i, ds.FieldByName(u"Cidade"_s).Index()).toString();
      l->reject();
    });
    QTest::mouseClick(t->btnCidade, Qt::LeftButton);
    Empresa().UF = ufAntes;
    // Tells a list that opened empty, right for the row "curinga", from a window that never
    // opened.
    QVERIFY(abriu);
    QTEST(vistas, "cidades");
  }

  // A stored sale opened on the screen shows only its items that are not cancelled.
  void abrirVendaGravada()
  {
    const int64_t id = GravarVendaMesa();
    TfrmVendaBalcao *t = Abrir();
    t->SetIdQmc(7);
    t->SetAutoFechar(true);
    t->AbrirVenda(id, true, true);
    QCOMPARE(t->dbcgItens->rowCount(), 2);
    // The rows keep the stored item numbers: with item 2 cancelled the second row shows 003, not
    // 002.
    QCOMPARE(t->dbcgItens->item(0, 0)->text(), u"001"_s);
    QCOMPARE(t->dbcgItens->item(1, 0)->text(), u"003"_s);
    QCOMPARE(t->edtObservacao->text(), u"MESA 7"_s);
    QVERIFY(!t->panelSubTotal->isHidden());
    QVERIFY(!t->panelPgAntecipado->isHidden());
    QVERIFY(t->btnGravar->isHidden());
    QVERIFY(!t->edtNome->isReadOnly());
    QVERIFY(VendaAberta);
    try {
      t->AbrirVenda(-5, false, false);
    } catch (const Exception &e) {
      QVERIFY2(e.Message().startsWith(u"AbrirVenda."_s), qPrintable(e.Message()));
    }
  }

  // Closing an order opens the counter sale through the installed opener: a new sale on the
  // order's sale, the fee handed over, the buttons that would leave the order disabled. A screen
  // holding a sale of its own keeps it and refuses.
  void abertaPeloFechamentoDoPedido()
  {
    const int64_t id = GravarVendaMesa();
    QVERIFY(id > 0);
    InstalarAbridorVendaBalcaoQt();
    // The order's data goes over in this structure; the checks below read it back from the screen
    // that the opener created.
    TAberturaVendaBalcao a;
    a.Conector = f.DM().FDConnection();
    a.fIdQmc = 12;
    a.fIdEntregador = 4;
    a.fDelivery = true;
    a.bTaxaServico = true;
    a.fPercentTaxa = Currency::Parse(u"10"_s);
    // Not 10% of the stored sale: the items not cancelled add up to 33,96, which would give about
    // 3,40. Reading 5,10 back shows that the amount handed over is kept.
    a.fValorTaxa = Currency::Parse(u"5.10"_s);
    a.idVenda = id;
    AbridorVendaBalcao()->AbrirVendaBalcao(a);
    QCOMPARE(Telas(), 1);
    // Opens nothing new: it fetches the screen that the opener has just made.
    TfrmVendaBalcao *t = Abrir();
    QCOMPARE(t->IdQmc(), 12);
    QCOMPARE(t->IdEntregador(), 4);
    QVERIFY(t->Delivery());
    QVERIFY(t->TaxaServico());
    QCOMPARE(t->ValorTaxa(), Currency::Parse(u"5.10"_s));
    QVERIFY(t->AutoFechar());
    QCOMPARE(t->Venda()->TipoVenda(), vendas::TModoVenda::VendaBalcao);
    for (QPushButton *b : {t->btnVendas, t->BtnCancel, t->BtnCacelaItem})
      QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(t->btnGravar->isHidden());
    QCOMPARE(t->dbcgItens->rowCount(), 2);
    QCOMPARE(t->lblTaxaCaption->text(), u"TAXA DE ENTREGA"_s);
    QVERIFY(t->panelPgAntecipado->isHidden());

    // The operator's own sale in progress is never replaced.
    t->Lancamento().VerificarCaixa = [] { return true; };
    // Launching an item gives the screen a sale of its own, and from here on the opener must
    // throw. The object and the row count are noted first, to prove that the refusal left both as
    // they were.
    Digitar(t, u"7891000100103"_s);
    vendas::TVenda *emAndamento = t->Venda();
    const int linhas = t->dbcgItens->rowCount();
    a.fDelivery = false;
    QVERIFY_THROWS_EXCEPTION(Exception, AbridorVendaBalcao()->AbrirVendaBalcao(a));
    QCOMPARE(t->Venda(), emAndamento);
    QCOMPARE(t->dbcgItens->rowCount(), linhas);
    // The opener is installed for the whole process, so it is taken out again for the tests that
    // follow.
    InstalarAbridorVendaBalcao(nullptr);
  }

  // The gradient panel's row colour: each channel moves by the rounded-up share of the row.
  void corDaLinha_data()
  {
    QTest::addColumn<QColor>("c1");
    QTest::addColumn<QColor>("c2");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("h");
    QTest::addColumn<QColor>("cor");
    QTest::newRow("primeira linha") << QColor(4, 96, 187) << QColor(0, 35, 100) << 0 << 10 << QColor(4, 96, 187);
    // Green goes from 96 to 35: one tenth of -61 is -6,1, rounded up to -6, giving 90. Blue goes
    // from 187 to 100: -8,7 becomes -8, giving 179. Rounding up a negative share makes the step
    // smaller, while a rising channel takes a larger one: 25,5 becomes 26 in the next row.
    QTest::newRow("descendo arredonda para cima") << QColor(4, 96, 187) << QColor(0, 35, 100) << 1 << 10 << QColor(4, 90, 179);
    QTest::newRow("subindo arredonda para cima") << QColor(0, 0, 0) << QColor(255, 255, 255) << 1 << 10 << QColor(26, 26, 26);
    // Rows run from 0 to h - 1, so the last one has moved by 9/10 and does not reach c2: red is
    // 111 - 60 = 51, not 44.
    QTest::newRow("última linha") << QColor(111, 211, 50) << QColor(44, 119, 1) << 9 << 10 << QColor(51, 129, 6);
  }
  void corDaLinha()
  {
    QFETCH(QColor, c1);
    QFETCH(QColor, c2);
    QFETCH(int, y);
    QFETCH(int, h);
    QFETCH(QColor, cor);
    // Called on the class, so no panel has to be created or painted.
    QCOMPARE(vendas::TPanel::CorLinha(c1, c2, y, h), cor);
  }

  void fotoEntradaManual()
  {
    vendas::TfrmEntradaManual d(f.Area()->window());
    d.SetConector(f.DM().FDConnection());
    // The product comes from the stock module by its code, so its price and unit are those stored
    // by initTestCase().
    d.Modelo().DefinirProduto(uEstoque::TEstoque::GetInstance(nullptr, f.DM().FDConnection())->GetSaida(u"130"_s));
    d.Modelo().Quantidade = u"2"_s;
    // Works out 2 x 8,49 = 16,98 in the model before Mostrar() fills the boxes that are checked
    // below.
    d.Modelo().Recalcular();
    d.Mostrar();
    QCOMPARE(d.edtNomeProd->text(), u"FEIJAO CARIOCA 1KG"_s);
    QCOMPARE(d.edtTotal->text(), u"16,98"_s);
    QVERIFY(!d.rbQuantidade->isEnabled()); // sold in units
    d.resize(640, 240);
    // show() returns at once, so the picture can be taken without a modal loop to get out of.
    d.show();
    ApoioTelas::Processar();
    d.grab().save(QDir(vztest::ArtifactDir()).filePath(u"EntradaManual.png"_s));
  }
};

VZ_TEST(TestTelaVendaBalcao)
#include "tst_TelaVendaBalcao.moc"
