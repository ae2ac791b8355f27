/*
 * Drives the promotion and price-table screens as an operator would, by typing, pressing keys and
 * clicking, and compares the messages shown and the rows stored. The forms work on the station's
 * connection and datasets held by fTelas, while fOutra prepares the data and reads the results,
 * and so sees only committed rows. The list forms open the record forms, which Tela finds again by
 * class; a null from it means that the form has closed. Answers to questions are queued with
 * Responder before the click that raises them.
 */
#include "ApoioCadastroEstoque.h"
#include "core/Clock.h"
#include "foundation/OperadorLogado.h"
#include "stock/screens/UfchPromocao.h"
#include "stock/screens/UfchTabelasPrecos.h"
#include "stock/screens/UfrmGerencialTabelaPrecos.h"
#include "stock/screens/UfrmTabelaEstoque.h"
#include "stock/screens/UfrmTabelaPreco.h"
#include "stock/screens/UlstPromocao.h"
#include "stock/screens/UlstTabelaPrecos.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Key events go to the widget itself, and the pending events run before returning so that the
// caller can check the effect at once.
void TeclaEstoque(QWidget *w, Qt::Key k)
{
  w->setFocus();
  QTest::keyClick(w, k);
  ApoioTelas::Processar();
}

// Selecting the old text first makes the typing replace it. Real key events are used instead of
// setText, so the field's own input handling takes part: "queima" ends up stored as "QUEIMA".
void DigitarEstoque(QLineEdit *ed, const QString &texto)
{
  ed->setFocus();
  ed->selectAll();
  QTest::keyClicks(ed, texto);
}

void FotoDe(QWidget *w, const QString &nome)
{
  w->grab().save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s));
}

} // namespace

// The promotion and price-table registers, the table adjustment dialog and the lookup's lists on
// screen, against a second station.
class TestTelasEstoque : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  QSqlDatabase fOutra;

  // Looks the form up by its Qt class name, so T needs Q_OBJECT. Returns null when no such form is
  // open, which the tests use to prove that one has closed.
  template <class T>
  T *Tela()
  {
    return qobject_cast<T *>(fTelas.Mdi().FindForm(QString::fromLatin1(T::staticMetaObject.className())));
  }
  // Lists the promotion items as "product:price". The rollback ends the read, so that the next
  // call sees what the station has committed since.
  QString Itens()
  {
    const QString r = Linhas(fOutra, u"SELECT idProduto, valVenda FROM promocao_itens ORDER BY idProduto"_s);
    fOutra.rollback();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    QVERIFY(apoioestoque::CadastrosEstoque(fOutra));
    QVERIFY(Executar(fOutra, u"DELETE FROM config_form"_s));
    // Two active tables and an inactive one: the register lists all three, while the lookup leaves
    // ANTIGA out.
    QVERIFY(Executar(fOutra, u"INSERT INTO tabela_precos (idTabelaPreco, nome, descricao, status) VALUES "
                             "(1, 'ATACADO', 'ATACADO', 'A'), (2, 'DELIVERY', 'DELIVERY', 'A'), (3, 'ANTIGA', '', 'I')"_s));
    QVERIFY(fOutra.commit());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    // A test may have frozen the clock, and that must not leak into the next one.
    vz::ClearFixedNow();
    fTelas.FecharJanela();
    // The datasets belong to the data module, which outlives the window, so they are closed here
    // for the next test to start afresh.
    fTelas.DM().zqPromocao->Close();
    fTelas.DM().zqPromocaoItens->Close();
    fTelas.DM().zqTabelaPrecos->Close();
    DialogosRoteiro::Desinstalar();
  }

  void promocaoAdicionaAplicaEGrava()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstPromocao>();
    ApoioTelas::Processar();
    auto *lista = Tela<TlstPromocao>();
    QVERIFY(lista);
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    auto *ficha = Tela<TfchPromocao>();
    QVERIFY(ficha);

    // No title: products cannot be added yet.
    ficha->BtnAdicionar->click();
    QCOMPARE(op->Ultima().texto, u"Informe uma descrição antes de adicionar produtos."_s);

    DigitarEstoque(ficha->edtDescricao, u"queima"_s);
    // The barcode finds product 123, which is why the search for "123" further down is refused as
    // a repeat.
    DigitarEstoque(ficha->edtBusca, u"7891000100103"_s);
    TeclaEstoque(ficha->edtBusca, Qt::Key_Return);
    QVERIFY(Tela<TfchPromocao>()); // Enter here never saves
    QCOMPARE(ficha->edtNome->text(), u"COCA-COLA 2L"_s);
    // The item is already committed although the promotion itself has not been saved yet.
    QCOMPARE(Itens(), u"123:5"_s);
    DigitarEstoque(ficha->edtBusca, u"123"_s);
    TeclaEstoque(ficha->edtBusca, Qt::Key_Return);
    QCOMPARE(op->Ultima().texto, u"Produto já adicionado."_s);
    DigitarEstoque(ficha->edtBusca, u"999"_s);
    TeclaEstoque(ficha->edtBusca, Qt::Key_Return);
    QCOMPARE(op->Ultima().texto, u"Produto não encontrado."_s);

    // A group twice: the second time adds nothing and does not stop.
    ficha->AdicionarGrupo(2, u"Insumos"_s);
    const QString comGrupo = Itens();
    QCOMPARE(comGrupo, u"123:5|500:6"_s);
    ficha->AdicionarGrupo(2, u"Insumos"_s);
    QCOMPARE(Itens(), comGrupo);
    QCOMPARE(ficha->edtGrupo->text(), u"Insumos"_s);

    // 10 % off: 5,00 becomes 4,50.
    QCOMPARE(ficha->rgAlteracao->ItemIndex(), 1);
    ficha->edtPorcentagem->setText(u"10"_s);
    ficha->BtnAplicar->click();
    QCOMPARE(Itens(), u"123:4.5|500:5.4"_s);
    fTelas.Foto(u"promocao_ficha"_s);

    // The save checks, in order.
    ficha->BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"Informe a data de inicio da promoção"_s);
    QCOMPARE(op->Ultima().titulo, u"Cadastro de Promoções"_s);
    // The checks stop at the first failure, so each round fills in just enough to reach the next:
    // dates, then times, then prices.
    TDataSet &p = *fTelas.DM().zqPromocao;
    p.FieldByName(u"dtInicio"_s).SetValue(QDate(2026, 1, 1));
    p.FieldByName(u"dtFim"_s).SetValue(QDate(2026, 1, 31));
    ficha->BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"Informe o horario de inicio da promoção"_s);
    p.FieldByName(u"hrInicio"_s).SetValue(QTime(8, 0));
    p.FieldByName(u"hrFim"_s).SetValue(QTime(11, 0));
    // The zero price is written from the other station, so it needs the commit and then the
    // Refresh before the form's dataset can show it.
    QVERIFY(Executar(fOutra, u"UPDATE promocao_itens SET valVenda = 0 WHERE idProduto = 500"_s));
    QVERIFY(fOutra.commit());
    fTelas.DM().zqPromocaoItens->Refresh();
    ficha->BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"O valor de venda deve ser maior que zero."_s);
    // The delete button acts on the dataset's current row, so product 500 has to be located first.
    QVERIFY(fTelas.DM().zqPromocaoItens->Locate(u"idProduto"_s, 500));
    ficha->BtnExcluir->click();
    QCOMPARE(Itens(), u"123:4.5"_s);
    // The grid loses the same row, without reading the table again.
    QCOMPARE(fTelas.DM().zqPromocaoItens->RecordCount(), 1);
    QCOMPARE(fTelas.DM().zqPromocaoItens->FieldByName(u"idProduto"_s).AsInteger(), 123);
    // Queued before the click, because the question comes up during the save; answering No closes
    // the form.
    op->Responder(IDNO); // no other promotion
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY2(!Tela<TfchPromocao>(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    // Four fields, although the times bring colons of their own: QUEIMA, 2026-01-01, 08:00:00 and
    // 11:00:00.
    QCOMPARE(Linhas(fOutra, u"SELECT descricao, dtInicio, hrInicio, hrFim FROM promocao"_s),
             u"QUEIMA:2026-01-01:08:00:00:11:00:00"_s);
    fOutra.rollback();
    fTelas.Foto(u"promocao_lista"_s);
  }

  void promocaoBotoesDeData()
  {
    DialogosRoteiro::Guarda op;
    // The clock is frozen before the form opens, so the date written by the button can be compared
    // with a fixed day.
    vz::SetFixedNow(QDateTime(QDate(2026, 4, 10), QTime(9, 15)));
    fTelas.Mdi().CriaForm<TlstPromocao>();
    ApoioTelas::Processar();
    Tela<TlstPromocao>()->BtnAdd->click();
    ApoioTelas::Processar();
    auto *ficha = Tela<TfchPromocao>();
    QVERIFY(ficha);
    for (TDBDateEditEx *e : {ficha->edtDtInicio, ficha->edtDtFim})
      for (QAction *a : {e->AcaoHoje(), e->AcaoAgora()})
        QVERIFY(a && a->isVisible() && e->actions().contains(a));
    ficha->edtDtInicio->AcaoHoje()->trigger();
    QCOMPARE(fTelas.DM().zqPromocao->FieldByName(u"dtInicio"_s).AsDateTime().date(), QDate(2026, 4, 10));
    // The button of one editor must leave the other date empty.
    QVERIFY(fTelas.DM().zqPromocao->FieldByName(u"dtFim"_s).IsNull());
  }

  void excluirSemItens()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstPromocao>();
    ApoioTelas::Processar();
    Tela<TlstPromocao>()->BtnAdd->click();
    ApoioTelas::Processar();
    // A new promotion has no items, so the button has to answer with a message instead of
    // deleting.
    Tela<TfchPromocao>()->BtnExcluir->click();
    QCOMPARE(op->Ultima().texto, u"Não existe nenhum produto para ser excluído."_s);
  }

  void tabelaDePrecosPedeNome()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstTabelaPrecos>();
    ApoioTelas::Processar();
    auto *lista = Tela<TlstTabelaPrecos>();
    QVERIFY(lista);
    QCOMPARE(lista->cxGrid1DBTableView1->model()->rowCount(), 3);
    fTelas.Foto(u"tabela_precos_lista"_s);
    lista->BtnAdd->click();
    ApoioTelas::Processar();
    auto *ficha = Tela<TfchTabelasPrecos>();
    QVERIFY(ficha);
    ficha->BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"Preencha o nome da tabela de preços."_s);
    QCOMPARE(op->Ultima().titulo, u"Ficha da Tabela de Preços"_s);
    // The refused save keeps the form open and puts the focus on the missing field.
    QVERIFY(Tela<TfchTabelasPrecos>());
    QCOMPARE(QApplication::focusWidget(), ficha->edtNome);
    DigitarEstoque(ficha->edtNome, u"balcao"_s);
    ficha->rgStatus->SetItemIndex(0);
    fTelas.Foto(u"tabela_precos_ficha"_s);
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ApoioTelas::Processar();
    QVERIFY(!Tela<TfchTabelasPrecos>());
    // The prepared tables hold the ids 1 to 3, so the filter leaves just the new row. Status index
    // 0 is stored as 'A'.
    QCOMPARE(Linhas(fOutra, u"SELECT nome, status FROM tabela_precos WHERE idTabelaPreco > 3"_s), u"BALCAO:A"_s);
    fOutra.rollback();
  }

  void dialogoDeAjuste()
  {
    DialogosRoteiro::Guarda op;
    TfrmGerencialTabelaPrecos d(nullptr, fTelas.DM().FDConnection(), 1, u"ATACADO"_s);
    d.show();
    ApoioTelas::Processar();
    QCOMPARE(d.lblTabela->text(), u"1 - ATACADO"_s);
    QCOMPARE(d.cbGrupo->itemText(0), u"- Todos"_s);
    // The entry for all groups, whose id is 0, plus three groups.
    QCOMPARE(d.cbGrupo->count(), 4);
    QCOMPARE(d.IdGrupo(), 0);
    FotoDe(&d, u"tabela_precos_ajuste"_s);
    // A refused margin: the message, the box back to 0.
    d.edtMargem->setText(u"-1"_s);
    QVERIFY(!d.ConferirMargem());
    QCOMPARE(op->Ultima().texto, u"O valor da margem não pode ser menor que 0."_s);
    QCOMPARE(d.edtMargem->text(), u"0,00"_s);
    // Generate for one group, answering Yes.
    d.cbGrupo->SetIndexByCode(2, 0);
    QCOMPARE(d.IdGrupo(), 2);
    op->Responder(IDYES);
    d.BtnGerar->click();
    QCOMPARE(op->Ultima().texto, u"Tabela de preços gerada com sucesso."_s);
    // The dialog has to be usable again once the generation ends.
    QVERIFY(d.isEnabled());
    // Only product 500 gets a price in table 1, since the generation was limited to group 2; with
    // margin 0 it is written as 6.
    QCOMPARE(Linhas(fOutra, u"SELECT idProduto, valVenda FROM precos WHERE idTabelaPreco = 1"_s), u"500:6"_s);
    fOutra.rollback();
  }

  void listasDoLookup()
  {
    TfrmTabelaEstoque estoques(nullptr, fTelas.DM().FDConnection());
    estoques.show();
    ApoioTelas::Processar();
    QCOMPARE(estoques.grdTabela->rowCount(), 2);
    QCOMPARE(estoques.IdEscolhido(), 1);
    FotoDe(&estoques, u"lista_estoques"_s);

    // The last argument is the table chosen before, here 2, and it must come back as the selected
    // one.
    TfrmTabelaPreco tabelas(nullptr, fTelas.DM().FDConnection(), 2);
    tabelas.show();
    ApoioTelas::Processar();
    // "Padrão" first, then the active tables; the last one chosen in this run preselected.
    QCOMPARE(tabelas.grdTabela->rowCount(), 3);
    QCOMPARE(tabelas.grdTabela->item(0, 1)->text(), u"Padrão"_s);
    QCOMPARE(tabelas.IdEscolhido(), 2);
    FotoDe(&tabelas, u"lista_tabelas_preco"_s);
    tabelas.grdTabela->setFocus();
    // The keys go to the grid, yet the text has to appear in the filter box.
    QTest::keyClicks(tabelas.grdTabela, u"DEL"_s);
    // Gives the event loop time to apply the filter before the rows are counted.
    QTest::qWait(5);
    ApoioTelas::Processar();
    QCOMPARE(tabelas.edtFiltro->text(), u"DEL"_s);
    // ATACADO does not match "DEL" and drops out; DELIVERY stays, below a first row that the
    // filter keeps.
    QCOMPARE(tabelas.grdTabela->rowCount(), 2);
    QCOMPARE(tabelas.grdTabela->item(1, 1)->text(), u"DELIVERY"_s);
  }
};
VZ_TEST(TestTelasEstoque)

#include "tst_TelasEstoque.moc"
