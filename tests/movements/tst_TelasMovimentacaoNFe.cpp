/*
 * Drives the NF-e screens as an operator would, with focus, keystrokes and clicks on real windows,
 * then checks the rows through a second connection. The forms work on datasets shared through
 * fTelas.DM(), so a test commits its movement, reopens the dataset, locates the row and only then
 * creates the form. Globals such as ModoMovTela and Empresa() are set before that creation.
 * Answers to dialogs are queued before the click that raises them. Whether a form closed or stayed
 * is judged by searching for it again in the MDI area.
 */
#include "foundation/OperadorLogado.h"
#include "foundation/ParametrosTela.h"
#include "data/EmpresaAtual.h"
#include "movements/MovimentacaoNFeValores.h"
#include "movements/screens/UfchMovimentacaoNFe.h"
#include "movements/screens/UfmdMovimentacaoNFe.h"
#include "movements/screens/uFchNFReferenciada.h"
#include "stock/screens/UfrmManutencaoPreco.h"
#include "core/Clock.h"
#include "stock/ApoioCadastroEstoque.h"
#include "stock/EscolhaRoteiro.h"
#include "stock/Estoque.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/ConexaoPerdida.h"
#include "support/DialogosRoteiro.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The NF-e item form on screen, over the shared datasets of a movement another station wrote.
class TestFichaItemNFe : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  // Stands for another station: it plants rows and, being a separate connection, sees the
  // program's changes only once they are committed.
  QSqlDatabase fOutra;

  TDataSet &Mov() { return *fTelas.DM().zqMovimentacao; }
  TDataSet &Itens() { return *fTelas.DM().zqItens; }
  // The rollback ends the transaction the read opened. Under repeatable read a later query in the
  // same transaction would still see the old snapshot, and conexaoPerdidaNoItem reads the same
  // table before and after the second OK.
  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // Searches afresh each time, so null means the form has closed. A pointer kept from Abrir must
  // not be used after that.
  TfchMovimentacaoNFe *Ficha()
  {
    return qobject_cast<TfchMovimentacaoNFe *>(fTelas.Mdi().FindForm(u"TfchMovimentacaoNFe"_s));
  }
  // The movement on the shared datasets, a new item row and the form over it.
  TfchMovimentacaoNFe *Abrir(const QString &modo, int natureza, const QString &proprio = u"N"_s)
  {
    ModoMovTela = modo;
    // Qt fills the lowest placeholder first, so the chained calls put modo in %1, natureza in %2
    // and proprio in %3, although %3 comes before %2 in the text. The commit is needed for the
    // program's own connection to see the row.
    const bool ok = Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, modoMov, docProprio, modFrete, uf, stMov, "
                                     "tpNota, especie, idNatOp, infCpl) VALUES (500, '%1', '%3', 9, 'SP', 'M', 'NFe', 'NFE', "
                                     "%2, '')"_s.arg(modo).arg(natureza).arg(proprio)) &&
                    fOutra.commit();
    // QVERIFY returns without a value and cannot be used in a function that returns a pointer;
    // null lets the caller's QVERIFY(f) report the failure.
    if (!ok)
      return nullptr;
    // The row came from another connection, so the dataset has to be reopened to load it. The
    // movement must be current before the item is appended, and the item row must exist before the
    // form opens over it.
    Mov().Close();
    Mov().Open();
    Mov().Locate(u"idMovimentacao"_s, 500);
    if (!Itens().Active())
      Itens().Open();
    Itens().Append();
    fTelas.Mdi().CriaForm<TfchMovimentacaoNFe>();
    ApoioTelas::Processar();
    return Ficha();
  }
  // Types a product code into the quick search and confirms it with Return. The form may close
  // during this call, as a kit on an exit makes it do, so check Ficha() before touching f again.
  void Buscar(TfchMovimentacaoNFe *f, const QString &texto)
  {
    f->edtBuscaRapida->setFocus();
    f->edtBuscaRapida->setText(texto);
    QTest::keyClick(f->edtBuscaRapida, Qt::Key_Return);
    ApoioTelas::Processar();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
    // Company data is global. The movements planted by Abrir use the same state, SP, and CRT 3 is
    // the value every test here runs with except csosnTravaCaixas.
    Empresa().UF = u"SP"_s;
    Empresa().CRT = 3;
  }
  void cleanupTestCase()
  {
    // Puts the global company back to its defaults so that later test classes do not inherit SP
    // and CRT 3.
    Empresa() = TEmpresa();
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    QVERIFY(Executar(fOutra, u"DELETE FROM itens"_s) && Executar(fOutra, u"DELETE FROM movimentacao"_s));
    QVERIFY(apoioestoque::CadastrosEstoque(fOutra));
    // Gives product 123 a stock of 10, more than the 3 units that kitNaSaidaGravaComponentes takes
    // out.
    QVERIFY(apoioestoque::EstoqueDe(fOutra, 123, u"10"_s));
    // Restores the rows a previous test may have changed. CFOP 1101 is removed because
    // cfopEscolhidoGravado adds it to nature 1, where it would be offered ahead of the 1102 that
    // kitNaEntradaEhUmItem expects.
    for (const QString &s : {u"UPDATE estoque SET status = 'I' WHERE idEstoque = 2"_s, u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s,
                             u"INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES (1, 'COMPRA', 'E'), "
                             "(2, 'VENDA', 'S')"_s,
                             u"DELETE FROM cfops WHERE codCfop = '1101'"_s,
                             u"REPLACE INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES "
                             "('1102', 'Compra para comercialização', 1, 0), ('5102', 'Venda de mercadoria', 2, 0)"_s})
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    QVERIFY(fOutra.commit());
    uEstoque::TEstoque::RedefinirParaTestes();
    // The product list opened on a new item is left without a choice.
    EscolhaRoteiro::Instalar();
    // Both are globals that outlive a test; the item checks below expect numbering to begin at 1
    // each time.
    movimentos::NaturezaTransferencia = false;
    movimentos::ProximoItem = 0;
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    // The datasets outlive the window, so an item row appended by Abrir and never saved would
    // still be pending in the next test. The window goes first, as its controls are bound to them.
    Itens().Cancel();
    Mov().Cancel();
    DialogosRoteiro::Desinstalar();
  }

  // On an exit the kit 710 is replaced by its component. Entering the code is enough: the form
  // closes without OK and the one row written is product 123 with quantity 3, not 710.
  void kitNaSaidaGravaComponentes()
  {
    DialogosRoteiro::Guarda op;
    TfchMovimentacaoNFe *f = Abrir(u"S"_s, 2);
    QVERIFY(f);
    Buscar(f, u"710"_s);
    // If the form is still open, the texts of the dialogs shown are printed, which usually tells
    // why.
    QVERIFY2(!Ficha(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Ler(u"SELECT idItem, idProduto, qtde, cancelado FROM itens WHERE idMovimentacao = 500"_s),
             u"1:123:3:N"_s);
  }

  // On an entry the same kit stays a single item under its own code, and the form remains open for
  // the quantity.
  void kitNaEntradaEhUmItem()
  {
    DialogosRoteiro::Guarda op;
    TfchMovimentacaoNFe *f = Abrir(u"E"_s, 1);
    QVERIFY(f);
    Buscar(f, u"710"_s);
    QVERIFY(Ficha());
    QCOMPARE(f->DBEdit1->text(), u"710"_s);
    QCOMPARE(f->cbCFOP->currentText(), u"[1102] Compra para comercialização"_s);
    QCOMPARE(QApplication::focusWidget(), f->dbEdtQtde);
    // Selecting first makes the typed 2 replace the quantity; otherwise it would be added to the
    // digits already there.
    f->dbEdtQtde->selectAll();
    QTest::keyClicks(f->dbEdtQtde, u"2"_s);
    // Leaving the quantity recomputes the subtotal.
    f->dbEdtValorUn->setFocus();
    ApoioTelas::Processar();
    // The subtotal of 18 for 2 units corresponds to a unit value of 9.
    QCOMPARE(Itens().FieldByName(u"subTotal"_s).AsCurrency(), Currency::FromInt(18));
    // Visits each visible tab so that it is laid out and painted for its picture; hidden tabs are
    // passed over, since the operator cannot reach them.
    for (int i = 0; i < f->pcItem->count(); ++i) {
      if (!f->pcItem->isTabVisible(i))
        continue;
      f->pcItem->setCurrentIndex(i);
      ApoioTelas::Processar();
      fTelas.Foto(u"item_nfe_aba_"_s + f->pcItem->widget(i)->objectName());
    }
    op->Responder(IDYES); // the ICMS base of 0 stays
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Ler(u"SELECT idItem, idProduto, qtde, codCfop, cstICMS FROM itens WHERE idMovimentacao = 500"_s),
             u"1:710:2:1102:000"_s);
  }

  // Back from the item form's Salvar, the movement form that opened it is the active screen again,
  // not the screen opened before it, and its header total is the item's.
  void voltaAoMovimentoComTotal()
  {
    // Repeats the steps of Abrir by hand, because the movement form has to be opened between
    // locating the movement and appending the item.
    DialogosRoteiro::Guarda op;
    ModoMovTela = u"E"_s;
    QVERIFY(Executar(fOutra, u"INSERT INTO movimentacao (idMovimentacao, modoMov, docProprio, modFrete, uf, stMov, tpNota, "
                             "especie, idNatOp, infCpl) VALUES (500, 'E', 'N', 9, 'SP', 'M', 'NFe', 'NFE', 1, '')"_s) &&
            fOutra.commit());
    // A screen opened before the movement form, as the movement list is.
    QVERIFY(fTelas.Mdi().CriaForm(u"TelaAnterior"_s, [](QWidget *pai) { return new QWidget(pai); }));
    ApoioTelas::Processar();
    Mov().Close();
    Mov().Open();
    QVERIFY(Mov().Locate(u"idMovimentacao"_s, 500));
    fTelas.Mdi().CriaForm<TfmdMovimentacaoNFe>();
    ApoioTelas::Processar();
    auto *m = qobject_cast<TfmdMovimentacaoNFe *>(fTelas.Mdi().FindForm(u"TfmdMovimentacaoNFe"_s));
    QVERIFY(m);
    // The total must start at zero, so that the 18 found at the end can only come from the item
    // saved here.
    QCOMPARE(Mov().FieldByName(u"totalLiquido"_s).AsCurrency(), Currency());
    if (!Itens().Active())
      Itens().Open();
    Itens().Append();
    fTelas.Mdi().CriaForm<TfchMovimentacaoNFe>();
    ApoioTelas::Processar();
    TfchMovimentacaoNFe *f = Ficha();
    QVERIFY(f);
    Buscar(f, u"710"_s);
    f->dbEdtQtde->setFocus();
    f->dbEdtQtde->selectAll();
    QTest::keyClicks(f->dbEdtQtde, u"2"_s);
    f->dbEdtValorUn->setFocus();
    ApoioTelas::Processar();
    op->Responder(IDYES);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    QVERIFY(fTelas.Area()->activeSubWindow());
    QCOMPARE(fTelas.Area()->activeSubWindow()->widget(), static_cast<QWidget *>(m));
    QCOMPARE(Mov().FieldByName(u"totalLiquido"_s).AsCurrency(), Currency::FromInt(18));
    fTelas.Foto(u"nfe_volta_do_item"_s);
  }

  // The CFOP the operator picks in the item form is the one written, not the nature's first.
  void cfopEscolhidoGravado()
  {
    DialogosRoteiro::Guarda op;
    // Adds a second CFOP to nature 1. The list then opens on 1101 and one press of Down reaches
    // 1102, so finding 1102 in the row proves that the choice was kept.
    QVERIFY(Executar(fOutra, u"REPLACE INTO cfops (codCfop, descricao, idNatOp, estoque) VALUES "
                             "('1101', 'Compra para industrialização', 1, 0)"_s) &&
            fOutra.commit());
    TfchMovimentacaoNFe *f = Abrir(u"E"_s, 1);
    QVERIFY(f);
    Buscar(f, u"710"_s);
    QVERIFY(Ficha());
    QCOMPARE(f->cbCFOP->currentText(), u"[1101] Compra para industrialização"_s);
    f->cbCFOP->setFocus();
    QTest::keyClick(f->cbCFOP, Qt::Key_Down);
    ApoioTelas::Processar();
    QCOMPARE(f->cbCFOP->currentText(), u"[1102] Compra para comercialização"_s);
    op->Responder(IDYES);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Ler(u"SELECT codCfop FROM itens WHERE idMovimentacao = 500"_s), u"1102"_s);
  }

  // The session ends before OK: nothing is written and the form stays; OK again writes one item.
  void conexaoPerdidaNoItem()
  {
    DialogosRoteiro::Guarda op;
    TfchMovimentacaoNFe *f = Abrir(u"E"_s, 1);
    QVERIFY(f);
    Buscar(f, u"710"_s);
    QVERIFY(Ficha());
    op->Responder(IDYES); // the ICMS base of 0 stays
    // The click happens with the session of the program's connection ended, while fOutra stays
    // alive to check the table.
    QVERIFY(ClicarSemSessao(f->BtnOk, fOutra, fTelas.DM().FDConnection(), *op));
    ApoioTelas::Processar();
    QVERIFY(Ficha());
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM itens WHERE idMovimentacao = 500"_s), u"0"_s);
    // The second click asks about the ICMS base again, so it needs an answer of its own.
    op->Responder(IDYES);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Ficha(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    QCOMPARE(Ler(u"SELECT idItem, idProduto FROM itens WHERE idMovimentacao = 500"_s), u"1:710"_s);
  }

  // An own exit of CSOSN 102: the ICMS boxes cannot be typed in.
  void csosnTravaCaixas()
  {
    // Set before Abrir, because the item and its form are built under the company's current
    // regime. The third argument of Abrir makes the document an own one, which the locked boxes
    // also depend on.
    Empresa().CRT = 1;
    DialogosRoteiro::Guarda op;
    TfchMovimentacaoNFe *f = Abrir(u"S"_s, 2, u"S"_s);
    QVERIFY(f);
    Buscar(f, u"200"_s);
    QCOMPARE(f->DBEdit1->text(), u"200"_s);
    // Product 200 brings code 102; the dataset and the combo box must agree on it before the boxes
    // are examined.
    QCOMPARE(Itens().FieldByName(u"cstICMS"_s).AsString(), u"102"_s);
    QCOMPARE(f->cbCST_ICMS->GetCode().toString(), u"102"_s);
    for (const char *c : {"dbebcICMS", "dbepICMS", "dbevICMS", "dbebcICMSST", "dbepFCP"})
      QVERIFY2(f->CaixasImposto.value(QString::fromLatin1(c))->isReadOnly(), c);
    fTelas.Foto(u"item_nfe_csosn102"_s);
    Empresa().CRT = 3;
  }
};

// The movement screen and the referenced-document form on screen.
class TestTelaNFe : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  TDataSet &Mov() { return *fTelas.DM().zqMovimentacao; }
  template <class T>
  T *Tela()
  {
    // The class name from the meta-object is the search key, so T needs its own Q_OBJECT; without
    // it the name of its base class would be looked for.
    return qobject_cast<T *>(fTelas.Mdi().FindForm(QString::fromLatin1(T::staticMetaObject.className())));
  }
  // Commits at once, since the program reads through another connection. A failed statement stops
  // before the commit and gives false.
  bool Sql(const QString &s) { return Executar(fOutra, s) && fOutra.commit(); }
  QString Ler(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }

  // A new reference of that kind on the entry 700, in its form; a note of kind 2 has its fields typed.
  TfchNFReferenciada *NovaReferencia(int tipo)
  {
    // Returns null at each failed step for the caller's QVERIFY to catch. Movement 700 must not
    // exist yet, which init ensures by emptying the table.
    if (!Sql(u"INSERT INTO movimentacao (idMovimentacao, modoMov, stMov) VALUES (700, 'E', 'M')"_s))
      return nullptr;
    Mov().Close();
    Mov().Open();
    if (!Mov().Locate(u"idMovimentacao"_s, 700))
      return nullptr;
    TDataSet &ref = *fTelas.DM().zqNotasReferenciadas;
    // The parameter ties the query to movement 700, so it has to be set before the dataset is
    // opened again.
    ref.SetParam(u"idMovimentacao"_s, 700);
    ref.Close();
    ref.Open();
    ref.Append();
    ref.FieldByName(u"tipo"_s).SetAsInteger(tipo);
    // Fills the fields that belong to kind 2, so that notaReferenciada can check that they are
    // gone after the kind is changed.
    if (tipo == 2)
      for (const char *c : {"CNPJ", "modelo", "serie", "nNF"})
        ref.FieldByName(QString::fromLatin1(c)).SetAsString(u"1"_s);
    fTelas.Mdi().CriaForm<TfchNFReferenciada>();
    ApoioTelas::Processar();
    return Tela<TfchNFReferenciada>();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
    // Nature 903 exists for novaEntrada, whose configuration names it as the one to propose.
    QVERIFY(Sql(u"INSERT IGNORE INTO nat_op (idNatOp, descricao, tipo) VALUES (1, 'COMPRA', 'E'), (2, 'VENDA', 'S'), "
                "(903, 'DEVOLUCAO', 'E')"_s));
    QVERIFY(Sql(u"DELETE FROM aidfs"_s));
    // With the table emptied just before, series 7 is the only one there, which is why novaEntrada
    // can expect that id on a new header.
    QVERIFY(Sql(u"INSERT INTO aidfs (idAidf, especie, serie, aidf, numInicial, numFinal) VALUES (7, 'NFe', '1', 'A1', 1, 9)"_s));
  }
  void cleanupTestCase()
  {
    // The fixed clock is global and would otherwise stay at 2024-05-20 for the test classes that
    // follow.
    vz::ClearFixedNow();
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    vz::SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(10, 30)));
    QVERIFY(Sql(u"DELETE FROM notas_referenciadas"_s));
    QVERIFY(Sql(u"DELETE FROM movimentacao"_s));
    // Removes the default nature that novaEntrada configures, so that it does not reach the other
    // tests.
    QVERIFY(Sql(u"DELETE FROM configuracoes WHERE grupo = 'INFOGERAL'"_s));
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    fTelas.FecharJanela();
    Mov().Cancel();
    DialogosRoteiro::Desinstalar();
  }

  // Opens the form over a row just appended and checks what it fills in by itself: the nature from
  // the configuration, the dates from the fixed clock and the only series available.
  void novaEntrada()
  {
    DialogosRoteiro::Guarda op;
    QVERIFY(Sql(u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'NATOPENT', '903')"_s));
    ModoMovTela = u"E"_s;
    Mov().Close();
    Mov().Open();
    Mov().Append();
    fTelas.Mdi().CriaForm<TfmdMovimentacaoNFe>();
    ApoioTelas::Processar();
    auto *t = Tela<TfmdMovimentacaoNFe>();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), u"Nota fiscal de ENTRADA"_s);
    QCOMPARE(t->cbNatop->currentText(), u"[903] DEVOLUCAO"_s);
    QCOMPARE(Mov().FieldByName(u"dtEmissao"_s).AsDateTime().date(), QDate(2024, 5, 20));
    // The movement time is set one hour ahead of the clock: 10:30 becomes 11:30, while the issue
    // date stays the same.
    QCOMPARE(Mov().FieldByName(u"hrMovimentacao"_s).Value().toTime(), QTime(11, 30));
    QCOMPARE(Mov().FieldByName(u"tpNota"_s).AsString(), u"NFe"_s);
    QCOMPARE(Mov().FieldByName(u"somaICMSST"_s).AsString(), u"S"_s);
    QCOMPARE(Mov().FieldByName(u"idAidf"_s).AsInteger(), 7);
    QCOMPARE(t->cbDocProprio->currentText(), u"[N] Não"_s);
    QVERIFY(t->dbEdtCompra->isVisibleTo(t));
    fTelas.Foto(u"nfe_entrada"_s);
    // Cancel on a new header leaves without asking.
    t->BtnCancel->click();
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfmdMovimentacaoNFe>());
  }

  void saidaEmitidaEhVisualizacao()
  {
    QVERIFY(Sql(u"INSERT INTO movimentacao (idMovimentacao, modoMov, stMov, tpNota, especie, idNatOp, modFrete) VALUES "
                "(600, 'S', 'E', 'NFCe', 'NFCE', 2, 9), (601, 'S', 'M', 'NFe', 'NFE', 2, 0)"_s));
    ModoMovTela = u"S"_s;
    // Movement 600 has stMov 'E' and opens for viewing only, with adding, OK and the values tab
    // withheld. Movement 601 has 'M' and can be edited. The title and the read-only key field are
    // the same for both.
    for (int id : {600, 601}) {
      Mov().Close();
      Mov().Open();
      QVERIFY(Mov().Locate(u"idMovimentacao"_s, id));
      fTelas.Mdi().CriaForm<TfmdMovimentacaoNFe>();
      ApoioTelas::Processar();
      auto *t = Tela<TfmdMovimentacaoNFe>();
      QVERIFY(t);
      const bool viewer = id == 600;
      QCOMPARE(t->BtnAdd->isEnabled(), !viewer);
      QCOMPARE(t->BtnOk->isEnabled(), !viewer);
      QCOMPARE(t->pcNota->isTabVisible(t->pcNota->indexOf(t->tsValores)), !viewer);
      QCOMPARE(t->windowTitle(), u"Nota fiscal de SAIDA"_s);
      QVERIFY(t->dbeChaveNFe->isReadOnly());
      fTelas.Foto(viewer ? u"nfe_saida_visualizacao"_s : u"nfe_saida"_s);
      // The form must be gone before the next round, since Tela searches by class and could return
      // the one from movement 600.
      t->close();
      ApoioTelas::Processar();
    }
  }

  // The session ends before OK on the header: the screen stays with what was typed, nothing is
  // written; OK again saves it once.
  void conexaoPerdidaNoCabecalho()
  {
    DialogosRoteiro::Guarda op;
    QVERIFY(Sql(u"INSERT INTO movimentacao (idMovimentacao, modoMov, stMov, tpNota, especie, idNatOp, modFrete, docProprio, "
                "finNFe, idAidf, dtEmissao, dtMovimentacao, infAdFisco) VALUES (650, 'S', 'M', 'NFe', 'NFVC', 2, 9, 'S', 1, 7, "
                "'2024-05-20', '2024-05-20', 'ANTES')"_s));
    ModoMovTela = u"S"_s;
    Mov().Close();
    Mov().Open();
    QVERIFY(Mov().Locate(u"idMovimentacao"_s, 650));
    fTelas.Mdi().CriaForm<TfmdMovimentacaoNFe>();
    ApoioTelas::Processar();
    auto *t = Tela<TfmdMovimentacaoNFe>();
    QVERIFY(t);
    // The change is made straight in the shared dataset, which gives OK something to save. The row
    // holds ANTES and the dataset DEPOIS, so the checks below can tell the stored value from the
    // pending one.
    Mov().Edit();
    Mov().FieldByName(u"infAdFisco"_s).SetAsString(u"DEPOIS"_s);
    QVERIFY(ClicarSemSessao(t->BtnOk, fOutra, fTelas.DM().FDConnection(), *op));
    ApoioTelas::Processar();
    QVERIFY(Tela<TfmdMovimentacaoNFe>());
    QCOMPARE(Ler(u"SELECT infAdFisco FROM movimentacao WHERE idMovimentacao = 650"_s), u"ANTES"_s);
    QCOMPARE(Mov().FieldByName(u"infAdFisco"_s).AsString(), u"DEPOIS"_s);
    t->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Tela<TfmdMovimentacaoNFe>(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    // The count shows that the retry updated the row instead of adding another; MAX is there only
    // to read the text in the same aggregate query.
    QCOMPARE(Ler(u"SELECT COUNT(*), MAX(infAdFisco) FROM movimentacao WHERE idMovimentacao = 650"_s), u"1:DEPOIS"_s);
  }

  // "Calc. Prec. Venda" opens the price maintenance, and only when the movement has items.
  void calcPrecVenda()
  {
    DialogosRoteiro::Guarda op;
    // The init of this class does not empty itens, so rows left by an earlier run are removed
    // here.
    QVERIFY(Sql(u"DELETE FROM itens WHERE idMovimentacao IN (660, 661)"_s));
    QVERIFY(Sql(u"INSERT IGNORE INTO produtos (idProduto, nome, valVenda) VALUES (9660, 'PRODUTO PRECO', 5)"_s));
    QVERIFY(Sql(u"INSERT INTO movimentacao (idMovimentacao, modoMov, stMov, tpNota, especie, idNatOp, modFrete) VALUES "
                "(660, 'E', 'M', 'NFe', 'NFE', 1, 9), (661, 'E', 'M', 'NFe', 'NFE', 1, 9)"_s));
    QVERIFY(Sql(u"INSERT INTO itens (idMovimentacao, idItem, idProduto, valUn) VALUES (661, 1, 9660, 4.5)"_s));
    ModoMovTela = u"E"_s;
    for (int id : {660, 661}) {
      Mov().Close();
      Mov().Open();
      QVERIFY(Mov().Locate(u"idMovimentacao"_s, id));
      fTelas.Mdi().CriaForm<TfmdMovimentacaoNFe>();
      ApoioTelas::Processar();
      auto *t = Tela<TfmdMovimentacaoNFe>();
      QVERIFY(t);
      QCOMPARE(t->btnCalcPrecVenda->text(), u"Calc. Prec. Venda"_s);
      // Movement 660 has no items and 661 has one. Clicking a disabled button does nothing in Qt,
      // so the same click below must open the price screen for 661 alone.
      QCOMPARE(t->btnCalcPrecVenda->isEnabled(), id == 661);
      t->btnCalcPrecVenda->click();
      ApoioTelas::Processar();
      auto *precos = Tela<TfrmManutencaoPreco>();
      QCOMPARE(precos != nullptr, id == 661);
      if (precos) {
        QCOMPARE(precos->cxGrid1->rowCount(), 1);
        // The 4.5 planted as the item's unit value appears as purchase price, with three decimals
        // and a comma.
        QCOMPARE(precos->edtValCompra->text(), u"4,500"_s);
        precos->close();
        ApoioTelas::Processar();
      }
      t->close();
      ApoioTelas::Processar();
    }
  }

  // Starts as kind 2, moves to index 3 and ends at index 0, watching the boxes swap on the way.
  // Index 0 is stored as tipo 1, and the row must keep nothing of the CNPJ, modelo and nNF typed
  // for kind 2.
  void notaReferenciada()
  {
    DialogosRoteiro::Guarda op;
    auto *f = NovaReferencia(2);
    QVERIFY(f);
    QVERIFY(f->gbNF->isVisibleTo(f));
    f->cbTipo->setCurrentIndex(3);
    QCOMPARE(f->lblChave->text(), u"Chave NFC-e"_s);
    QVERIFY(f->gbNFe->isVisibleTo(f));
    QVERIFY(!f->gbNF->isVisibleTo(f));
    f->cbTipo->setCurrentIndex(0);
    f->dbeChave->setFocus();
    QTest::keyClicks(f->dbeChave, u"35240511222333000181550010000012341123456789"_s);
    fTelas.Foto(u"nfe_referenciada"_s);
    op->Responder(IDNO);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Tela<TfchNFReferenciada>(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    // COALESCE turns NULL into a visible mark, so a cleared CNPJ reads as "-" and the two numbers
    // as 0, where the leftover values would each read 1.
    QCOMPARE(Ler(u"SELECT idMovimentacao, tipo, refNFe, COALESCE(CNPJ, '-'), COALESCE(modelo, 0), COALESCE(nNF, 0) "
                 "FROM notas_referenciadas"_s),
             u"700:1:35240511222333000181550010000012341123456789:-:0:0"_s);
  }

  // The session ends before OK: the reference is not written and the form stays; OK again writes it once.
  void conexaoPerdidaNaReferencia()
  {
    DialogosRoteiro::Guarda op;
    // Kind 1 needs only the key, so NovaReferencia fills no other field and the typed key is all
    // there is to lose.
    auto *f = NovaReferencia(1);
    QVERIFY(f);
    f->dbeChave->setFocus();
    QTest::keyClicks(f->dbeChave, u"35240511222333000181550010000012341123456789"_s);
    QVERIFY(ClicarSemSessao(f->BtnOk, fOutra, fTelas.DM().FDConnection(), *op));
    ApoioTelas::Processar();
    QVERIFY(Tela<TfchNFReferenciada>());
    QCOMPARE(Ler(u"SELECT COUNT(*) FROM notas_referenciadas"_s), u"0"_s);
    op->Responder(IDNO);
    f->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Tela<TfchNFReferenciada>(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    // The key from before the failure arrives whole without being typed again, so the form kept it
    // through the lost session.
    QCOMPARE(Ler(u"SELECT idMovimentacao, refNFe FROM notas_referenciadas"_s),
             u"700:35240511222333000181550010000012341123456789"_s);
  }
};

// The moc output has to follow the class declarations, as both Q_OBJECT classes live in this .cpp.
VZ_TEST(TestFichaItemNFe)
VZ_TEST(TestTelaNFe)

#include "tst_TelasMovimentacaoNFe.moc"
