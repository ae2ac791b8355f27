/*
 * Drives the stock forms by clicking, typing and calling their methods, then checks the widgets,
 * the shared datasets and the rows left in the database. Before each test init deletes and seeds
 * the same small set of products, groups, taxes and sizes, and cleanup closes the window and the
 * datasets. The forms work on datasets owned by the data module, so a test often positions and
 * edits a dataset first and only then creates the form over it. A separate connection seeds and
 * verifies data, and its writes must be committed before the screens can read them. Answers to
 * dialogs and pick lists are queued before the action that asks for them.
 */
#include "EscolhaRoteiro.h"
#include "data/EmpresaAtual.h"
#include "foundation/OperadorLogado.h"
#include "stock/screens/UfchCodigoBarras.h"
#include "stock/screens/UfchComposicao.h"
#include "stock/screens/UfchGrupoProdutos.h"
#include "stock/screens/UfchProdutos.h"
#include "stock/screens/UfrmGrupoProdutos.h"
#include "stock/screens/UlstFornecedorProduto.h"
#include "stock/screens/UlstGrupoProdutos.h"
#include "stock/screens/UlstProtudos.h"
#include "support/ApoioDados.h"
#include "support/ApoioReferencia.h"
#include "support/ApoioTelas.h"
#include "support/ApoioTextos.h"
#include "support/DialogosRoteiro.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void ProcessarProdutos() { ApoioTelas::Processar(); }

// Compares the whole bracketed prefix, closing bracket included, so "0" finds "[0] ..." but not
// "[09] ...". Returns the first match, or -1 when the code is not in the list.
int IndiceDoCodigo(TComboBoxEx2 *c, const QString &codigo)
{
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).startsWith(u'[' + codigo + u']'))
      return i;
  return -1;
}

// A code that is not listed gives index -1, which clears the selection instead of failing here;
// the checks after the call are what reveal it.
void Escolher(TComboBoxEx2 *c, const QString &codigo) { c->setCurrentIndex(IndiceDoCodigo(c, codigo)); }

} // namespace

// The group, product, barcode, composition, list and transfer screens against a second station,
// with a picture of each.
class TestTelasProdutos : public QObject
{
  Q_OBJECT
  vztest::TestDb fDb;
  ApoioTelas fTelas;
  // Plays the other station: a connection with its own transaction. Every insert, update or delete
  // made through it needs a commit before the forms' connection can see it.
  QSqlDatabase fOutra;
  // Script for the pick lists. Produtos is a queue of row indexes, where -1 picks nothing, and
  // ListasProdutos keeps the lists that were offered. Taken from Instalar() in init before each
  // test, so it is not valid earlier.
  EscolhaRoteiro *fEscolha = nullptr;

  // Looks the form up by its class name in the MDI area. Null means no such form is open, and
  // several tests rely on that to prove that a form closed after OK or Cancel.
  template <class T>
  T *Tela()
  {
    return qobject_cast<T *>(fTelas.Mdi().FindForm(QString::fromLatin1(T::staticMetaObject.className())));
  }
  // The product's record form, opened over the shared products dataset in edit.
  TfchProdutos *FichaEmEdicao(int idProduto)
  {
    // The dataset has to be on the record and in edit before the form is created, because the form
    // shows whatever record is current. An unknown id returns null without opening a form and
    // without entering edit.
    TDataSet &p = *fTelas.DM().zqProdutos;
    p.Open();
    if (!p.Locate(u"idProduto"_s, idProduto))
      return nullptr;
    p.Edit();
    auto *f = qobject_cast<TfchProdutos *>(fTelas.Mdi().CriaForm<TfchProdutos>());
    ProcessarProdutos();
    return f;
  }
  QString Linhas2(const QString &sql)
  {
    // Reads through the second connection, so it sees only what the forms have committed. Fields
    // come back joined by ":" and rows by "|", for example "10:1|20:4.5".
    const QString r = Linhas(fOutra, sql);
    // Ends the read transaction, so that the next call sees newer commits rather than an old
    // snapshot. It also discards uncommitted writes on this connection, so commit seed data before
    // calling.
    fOutra.rollback();
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    // Same parameters, hence the same database, but a different session from the one the forms
    // use.
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = u"1"_s;
  }
  void cleanupTestCase()
  {
    // The choice hook is global, so it is cleared before the screens are destroyed.
    uEstoque::InstalarEscolhaEstoque(nullptr);
    fTelas.Destruir();
    FecharConexao(fOutra);
  }
  void init()
  {
    // The company settings are global and outlive a test: simplesNacional switches CRT to 1, and
    // this line brings regime 3 back for the tests after it.
    Empresa().CRT = 3;
    Empresa().Decreto29560 = false;
    // Order matters: rows that refer to products go before the products, products before groups,
    // groups before categories, and the inserts run the other way round. Product 10 ends with
    // stock 2 under a minimum of 5, product 20 with no stock row, product 40 is flagged automatico
    // and product 50 is an option. Group 1 has exit and entry taxes, group 2 none, and group 3 an
    // exit row only.
    const QStringList sql{
        u"DELETE FROM fornecedor_produtos"_s, u"DELETE FROM impostos"_s, u"DELETE FROM composicao"_s, u"DELETE FROM precos"_s, u"DELETE FROM produtos_opcionais"_s,
        u"DELETE FROM produtos_tamanho"_s, u"DELETE FROM tamanho"_s, u"DELETE FROM produtos_barras"_s,
        u"DELETE FROM produtos_imagem"_s, u"DELETE FROM grade"_s, u"DELETE FROM produtos_estoque"_s, u"DELETE FROM produtos"_s,
        u"DELETE FROM grupo_produtos"_s, u"DELETE FROM categorias"_s, u"DELETE FROM config_form"_s,
        u"DELETE FROM configuracoes WHERE grupo IN ('INFOGERAL', 'NFCE')"_s,
        u"INSERT INTO categorias (idCategoria, descricao) VALUES (1, 'GERAL')"_s,
        u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo, SubTipo, idCategoria) VALUES "
        "(1, 'BEBIDAS', 'P', '00', 1), (2, 'INSUMOS', 'P', '01', 1), (3, 'SO SAIDA', 'P', '00', 1)"_s,
        u"INSERT INTO impostos (idgrupoProduto, operacao, cstICMS, pICMS, pRedICMS, cstPIS, cstCOFINS, origem) VALUES "
        "(1, 'S', '060', 18, 10, '01', '01', '0'), (1, 'E', '000', 12, 0, '50', '50', '0'), (3, 'S', '000', 7, 0, '01', '01', '0')"_s,
        u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, codBarras, un, valVenda, valCompra, valAquisicao, status, "
        "automatico, tpManufatura, cstICMS, cstICMSEnt, EstoqueMin) VALUES "
        "(10, 1, 'COCA', '7891000100103', 'UN', 5, 3, 3, 'A', 'N', 'T', '090', '000', 5),"
        "(20, 2, 'FARINHA', NULL, 'KG', 2, 1, 1, 'A', 'N', 'T', '000', '000', 0),"
        "(30, 2, 'ACUCAR', NULL, 'KG', 3, 3, 3, 'A', 'N', 'T', '000', '000', 0),"
        "(40, 2, 'SISTEMA', NULL, 'UN', 1, 1, 1, 'A', 'S', 'T', '000', '000', 0),"
        "(50, 1, 'BACON', NULL, 'UN', 2, 1, 1, 'A', 'N', 'T', '000', '000', 0)"_s,
        u"UPDATE produtos SET tpOpcional = 'S' WHERE idProduto = 50"_s,
        u"UPDATE produtos SET ncm = '22021000' WHERE idProduto = 10"_s,
        u"DELETE FROM cest"_s,
        u"INSERT INTO cest (codNcm, codCest) VALUES ('99', '0100100')"_s,
        u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (10, 2) ON DUPLICATE KEY UPDATE estoque = 2"_s,
        u"DELETE FROM produtos_estoque WHERE idProduto = 20"_s,
        u"INSERT INTO tamanho (idTamanho, nome, qtdeFatias, qtdeSabores) VALUES (1, 'BROTO', 4, 1), (2, 'GRANDE', 8, 2)"_s,
    };
    // A failing statement stops init at once, so no test runs on half of the seed.
    for (const QString &s : sql)
      QVERIFY(Executar(fOutra, s));
    // Without this commit the forms would still read the rows of the previous test.
    QVERIFY(fOutra.commit());
    fEscolha = &EscolhaRoteiro::Instalar();
    fTelas.AbrirJanela();
    // A fixed size keeps the layout and the pictures comparable; fichaCabeNaTela makes the window
    // smaller for itself.
    fTelas.Area()->window()->resize(1366, 900);
  }
  void cleanup()
  {
    // The window goes first, because its forms are still showing the datasets closed below.
    // Closing those makes the next test read its own seed instead of records kept in memory.
    fTelas.FecharJanela();
    for (TDataSet *d : {fTelas.DM().zqProdutos, fTelas.DM().zqGrupoProdutos, fTelas.DM().zqComposicao, fTelas.DM().zqPrecos,
                        fTelas.DM().zqProdutosBarras})
      d->Close();
    DialogosRoteiro::Desinstalar();
  }

  void grupoNaTela()
  {
    // Captures the message boxes while it is in scope. Ultima() gives the last one shown, and
    // Responder() queues an answer, so it has to be called before the click that raises the
    // question.
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstGrupoProdutos>();
    ProcessarProdutos();
    auto *lista = Tela<TlstGrupoProdutos>();
    QVERIFY(lista);
    QCOMPARE(lista->cxGrid1DBTableView1->model()->rowCount(), 3);
    fTelas.Foto(u"grupos_lista"_s);
    lista->BtnAdd->click();
    ProcessarProdutos();
    auto *ficha = Tela<TfchGrupoProdutos>();
    QVERIFY(ficha);
    // The kind decides which subtypes are offered: "S" leaves one entry and "P" brings twelve.
    Escolher(ficha->cbTipo, u"S"_s);
    QCOMPARE(ficha->cbSubTipo->Items(), QStringList{u"[09] Serviços"_s});
    Escolher(ficha->cbTipo, u"P"_s);
    QCOMPARE(ficha->cbSubTipo->count(), 12);
    QVERIFY(!ficha->cbImpressora->isEnabled()); // maker 3, "Nenhuma"
    // The group is still a new, unsaved record here, so the image button must answer with a
    // message instead of opening anything.
    ficha->BitBtn4->click();
    QCOMPARE(op->Ultima().texto, u"Salve o grupo antes de inserir uma imagem."_s);
    fTelas.DM().zqGrupoProdutos->FieldByName(u"descricao"_s).SetValue(u"LANCHES"_s);
    fTelas.DM().zqGrupoProdutos->FieldByName(u"idCategoria"_s).SetValue(1);
    // Origin and CST are picked in separate boxes but saved as one code: origin "0" and CST "60"
    // become "060" in cstICMS.
    Escolher(ficha->lgImpSai->cbOrigem, u"0"_s);
    Escolher(ficha->lgImpSai->cbCstIcms, u"60"_s);
    // CST 60 makes the ICMS rate read-only.
    QVERIFY(ficha->lgImpSai->edtIcms->ReadOnlyEx());
    fTelas.Foto(u"grupos_ficha"_s);
    // OK asks a question in this case; "No" is queued so that the save can go on and the form can
    // close.
    op->Responder(IDNO);
    ficha->BtnOk->click();
    ProcessarProdutos();
    QVERIFY2(!Tela<TfchGrupoProdutos>(), qPrintable(op->Ultima().texto));
    // Only the exit block was filled in, so a single "S" row is expected and no "E" row. The PIS
    // code that was never chosen is stored as -1.
    QCOMPARE(Linhas2(u"SELECT i.operacao, i.cstICMS, i.cstPIS FROM impostos i JOIN grupo_produtos g ON "
                     "g.idgrupoProduto = i.idgrupoProduto WHERE g.descricao = 'LANCHES'"_s),
             u"S:060:-1"_s);
    // Reopened on CST 60, no PIS code.
    QVERIFY(fTelas.DM().zqGrupoProdutos->Locate(u"descricao"_s, u"LANCHES"_s));
    // Goes through the list's own edit button, so the values are loaded back from the dataset. The
    // stored -1 has to come back as an empty box, and the entry block, which has no row, has to be
    // empty too.
    lista->BtnEdit->click();
    ProcessarProdutos();
    ficha = Tela<TfchGrupoProdutos>();
    QVERIFY(ficha);
    QCOMPARE(ficha->lgImpSai->cbCstIcms->GetCode().toString(), u"60"_s);
    QCOMPARE(ficha->lgImpSai->cbCstPis->currentIndex(), -1);
    QCOMPARE(ficha->lgImpEnt->cbCstIcms->currentIndex(), -1);
  }

  // The group list reads its kind, subtype and restaurant flag as the record form's lists name
  // them, never as the stored codes.
  void grupoCodigosComoTextos_data()
  {
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("subtipo");
    QTest::addColumn<QString>("restaurante");
    QTest::addColumn<QStringList>("mostrado");
    QTest::newRow("mercadoria de restaurante") << u"P"_s << u"00"_s << u"S"_s
                                               << QStringList{u"Produto"_s, u"Mercadoria para Revenda"_s, u"Sim"_s};
    QTest::newRow("serviço") << u"S"_s << u"09"_s << u"N"_s << QStringList{u"Serviço"_s, u"Serviços"_s, u"Não"_s};
  }
  void grupoCodigosComoTextos()
  {
    QFETCH(QString, tipo);
    QFETCH(QString, subtipo);
    QFETCH(QString, restaurante);
    QFETCH(QStringList, mostrado);
    QSqlQuery q(fOutra);
    // Writes the raw codes into group 2 from the other station, before the list is created, so
    // that the list reads them from the database.
    q.prepare(u"UPDATE grupo_produtos SET tipo = ?, SubTipo = ?, tpRestaurante = ? WHERE idgrupoProduto = 2"_s);
    q.addBindValue(tipo);
    q.addBindValue(subtipo);
    q.addBindValue(restaurante);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(fOutra.commit());
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstGrupoProdutos>();
    ProcessarProdutos();
    auto *lista = Tela<TlstGrupoProdutos>();
    QVERIFY(lista);
    TDataSet *ds = fTelas.DM().zqGrupoProdutos;
    QVERIFY(ds->Locate(u"idgrupoProduto"_s, 2));
    QStringList celulas;
    // RecNo() counts from 1 and model rows from 0, hence the minus one. The field's index serves
    // as the column, so the check does not depend on the order in which columns are displayed.
    for (const QString &campo : {u"tipo"_s, u"SubTipo"_s, u"tpRestaurante"_s})
      celulas << lista->cxGrid1DBTableView1->TextoCelula(ds->index(ds->RecNo() - 1, ds->FieldByName(campo).Index()));
    QCOMPARE(celulas, mostrado);
  }

  void produtoAbasEImpostos()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstProtudos>();
    ProcessarProdutos();
    auto *lista = Tela<TlstProtudos>();
    QVERIFY(lista);
    QVERIFY(fTelas.DM().zqProdutos->Locate(u"idProduto"_s, 10));
    lista->BtnEdit->click();
    ProcessarProdutos();
    auto *f = Tela<TfchProdutos>();
    QVERIFY(f);
    // "090" under regime 3 loads as [90].
    QCOMPARE(f->tabImpSaida->cbCstIcms->GetCode().toString(), u"90"_s);
    // The hyphen of 7891-000 is refused.
    f->edtCodBarras->setFocus();
    // Selects the seeded barcode so that the typed text replaces it. Eight characters are typed
    // and seven must remain.
    f->edtCodBarras->selectAll();
    QTest::keyClicks(f->edtCodBarras, u"7891-000"_s);
    QCOMPARE(f->edtCodBarras->text(), u"7891000"_s);
    // Group 1: exit CST 60 locks the five exit boxes; the saved rates are 0 after the group's defaults.
    fEscolha->Produtos.enqueue(0);
    // Queued for a question that may follow the group change; it has to be in place before
    // ImpostosDoGrupo is called.
    op->Responder(IDNO);
    // The product already belongs to group 1, so the call below reloads that group's taxes without
    // changing the group itself.
    QVERIFY(fTelas.DM().zqProdutos->FieldByName(u"idgrupoProduto"_s).AsInteger() == 1);
    f->ImpostosDoGrupo(1);
    for (TEditEx *e : {f->tabImpSaida->edtReducao, f->tabImpSaida->edtIcms, f->tabImpSaida->edtReducaoSt,
                       f->tabImpSaida->edtAgregacaoSt, f->tabImpSaida->edtIcmsSt})
      QVERIFY2(e->ReadOnlyEx(), qPrintable(e->objectName()));
    // The group's exit row has pICMS 18, and the locked box still displays it. The display alone
    // does not decide what is saved.
    QCOMPARE(f->tabImpSaida->edtIcms->text(), u"18,00"_s);
    // Writes zero to the dataset for the rates whose boxes are locked. Here pICMS goes from 18 to
    // 0 and pRedICMS from 10 to 0.
    f->ZerarAliquotasBloqueadas();
    QCOMPARE(uCadastroProduto::Valor(*fTelas.DM().zqProdutos, u"pICMS"_s), Currency());
    QCOMPARE(uCadastroProduto::Valor(*fTelas.DM().zqProdutos, u"pRedICMS"_s), Currency());
    // Exit PIS 01 / 04 / cleared.
    Escolher(f->tabImpSaida->cbCstPis, u"01"_s);
    // The rate box and btnPIS work in opposition. Code 01 opens the rate and disables the button,
    // code 04 locks the rate and enables the button, and with no code at all both are closed.
    QVERIFY(!f->tabImpSaida->edtPis->ReadOnlyEx());
    QVERIFY(!f->tabImpSaida->btnPIS->isEnabled());
    Escolher(f->tabImpSaida->cbCstPis, u"04"_s);
    QVERIFY(f->tabImpSaida->edtPis->ReadOnlyEx());
    QVERIFY(f->tabImpSaida->btnPIS->isEnabled());
    f->tabImpSaida->cbCstPis->setCurrentIndex(-1);
    QVERIFY(f->tabImpSaida->edtPis->ReadOnlyEx());
    QVERIFY(!f->tabImpSaida->btnPIS->isEnabled());
    // Hidden tabs are skipped, since which ones show depends on the product. Each picture is named
    // after the page's object name, so the files do not overwrite one another.
    for (int i = 0; i < f->lgAbas->count(); ++i) {
      if (!f->lgAbas->isTabVisible(i))
        continue;
      f->lgAbas->setCurrentIndex(i);
      ProcessarProdutos();
      fTelas.Foto(u"produto_aba_"_s + f->lgAbas->widget(i)->objectName());
    }
  }

  void listasFiscais()
  {
    DialogosRoteiro::Guarda op;
    // init does not clear the ncm table, so a row left by an earlier run is removed before
    // inserting. The tax row needs no such step, because impostos is emptied for each test.
    QVERIFY(Executar(fOutra, u"DELETE FROM ncm WHERE codNcm = '11010010'"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO ncm (codNcm, descricao) VALUES ('11010010', 'FARINHA DE TRIGO')"_s));
    // This tax row is tied to an NCM code and not to a group, so the rates checked below can only
    // have come from choosing the NCM. Product 20 is in group 2, which has no taxes.
    QVERIFY(Executar(fOutra, u"INSERT INTO impostos (codNcm, operacao, cstICMS, pICMS, cstPIS, cstCOFINS, origem) VALUES "
                             "('11010010', 'S', '000', 17, '01', '01', '0')"_s));
    QVERIFY(fOutra.commit());
    TDataSet &p = *fTelas.DM().zqProdutos;
    p.Open();
    QVERIFY(p.Locate(u"idProduto"_s, 20));
    p.Edit();
    auto *f = qobject_cast<TfchProdutos *>(fTelas.Mdi().CriaForm<TfchProdutos>());
    ProcessarProdutos();
    QVERIFY(f);
    // Product 20 is seeded without an NCM, so the CEST button has to refuse.
    f->btnCest->click();
    QCOMPARE(op->Ultima().texto, u"Selecione o NCM antes de selecionar o CEST."_s);
    // Picks the first row offered, which means '11010010' must be the first code in the list at
    // this point. The tests that load the full reference table are declared later and so run
    // later.
    fEscolha->Produtos.enqueue(0);
    f->btnNcm->click();
    QCOMPARE(p.FieldByName(u"ncm"_s).AsString(), u"11010010"_s);
    QCOMPARE(f->tabImpSaida->cbCstIcms->GetCode().toString(), u"00"_s);
    QCOMPARE(f->tabImpSaida->edtIcms->text(), u"17,00"_s);
    // The box shows the two-digit "00" while the field holds the full "000", with the origin in
    // front.
    QCOMPARE(p.FieldByName(u"cstICMS"_s).AsString(), u"000"_s);
  }

  // On a new installation the NCM list offers the codes shipped with the program.
  void ncmDaInstalacao()
  {
    CarregarReferenciaDoPrograma(fOutra);
    TDataSet &p = *fTelas.DM().zqProdutos;
    p.Open();
    QVERIFY(p.Locate(u"idProduto"_s, 20));
    p.Edit();
    auto *f = qobject_cast<TfchProdutos *>(fTelas.Mdi().CriaForm<TfchProdutos>());
    ProcessarProdutos();
    QVERIFY(f);
    // First pass: nothing is picked, but the list offered is recorded. The position of a code in
    // the full table is not known beforehand, so it is searched for in that record and queued for
    // a second click.
    fEscolha->Produtos.enqueue(-1);
    f->btnNcm->click();
    QVERIFY(!fEscolha->ListasProdutos.isEmpty());
    const QList<QVariantMap> linhas = fEscolha->ListasProdutos.last();
    int cerveja = -1;
    for (int i = 0; i < linhas.size(); ++i)
      if (linhas.at(i).value(u"NCM"_s).toString() == u"22030000")
        cerveja = i;
    // Guards the queue: -1 would mean "pick nothing" and the failure would then show up further
    // down as an unchanged NCM.
    QVERIFY(cerveja >= 0);
    fEscolha->Produtos.enqueue(cerveja);
    f->btnNcm->click();
    QCOMPARE(p.FieldByName(u"ncm"_s).AsString(), u"22030000"_s);
  }

  // An expired code (0305.10.00, fish meal for human food) is no longer offered, while a product
  // that holds it still shows it and keeps it.
  void ncmExpiradoForaDaLista()
  {
    CarregarReferenciaDoPrograma(fOutra);
    QVERIFY(Executar(fOutra, u"UPDATE produtos SET ncm = '03051000' WHERE idProduto = 20"_s));
    QVERIFY(fOutra.commit());
    TDataSet &p = *fTelas.DM().zqProdutos;
    // The dataset may hold product 20 as it was before the update made by the other station, so it
    // is closed and opened to read the new NCM.
    p.Close();
    p.Open();
    QVERIFY(p.Locate(u"idProduto"_s, 20));
    auto *f = qobject_cast<TfchProdutos *>(fTelas.Mdi().CriaForm<TfchProdutos>());
    ProcessarProdutos();
    QVERIFY(f);
    QCOMPARE(f->edtNcm->text(), u"03051000"_s);
    // Opening the list and choosing nothing must leave the product's NCM alone, as the last two
    // checks of this test confirm.
    fEscolha->Produtos.enqueue(-1);
    f->btnNcm->click();
    QVERIFY(!fEscolha->ListasProdutos.isEmpty());
    QSet<QString> oferecidos;
    for (const QVariantMap &linha : fEscolha->ListasProdutos.last())
      oferecidos.insert(linha.value(u"NCM"_s).toString());
    QVERIFY(!oferecidos.contains(u"03051000"_s));
    QVERIFY(oferecidos.contains(u"03052000"_s));
    // The two checks above look at single codes. Comparing the totals also catches any other
    // current code that the list fails to offer.
    QCOMPARE(QString::number(oferecidos.size()), Linhas2(u"SELECT COUNT(*) FROM ncm WHERE vigente = 'S'"_s));
    QCOMPARE(f->edtNcm->text(), u"03051000"_s);
    QCOMPARE(p.FieldByName(u"ncm"_s).AsString(), u"03051000"_s);
  }

  void grupoSoComSaidaLimpaEntrada()
  {
    DialogosRoteiro::Guarda op;
    fTelas.DM().zqProdutos->Open();
    QVERIFY(fTelas.DM().zqProdutos->Locate(u"idProduto"_s, 10));
    fTelas.DM().zqProdutos->Edit();
    auto *f = qobject_cast<TfchProdutos *>(fTelas.Mdi().CriaForm<TfchProdutos>());
    ProcessarProdutos();
    QVERIFY(f);
    QCOMPARE(f->tabImpEntrada->cbCstIcms->GetCode().toString(), u"00"_s);
    // Group 3 has only an exit row, with CST 000. The entry code, [00] from the product until now,
    // has to be cleared rather than kept, while the exit code changes from the product's 90 to 00.
    f->ImpostosDoGrupo(3);
    QCOMPARE(f->tabImpEntrada->cbCstIcms->currentIndex(), -1);
    QCOMPARE(f->tabImpSaida->cbCstIcms->GetCode().toString(), u"00"_s);
  }

  void simplesNacional()
  {
    // Set before the form is created, so that it opens under regime 1, where the ICMS codes have
    // three digits, such as 101 and 900.
    Empresa().CRT = 1;
    fTelas.DM().zqProdutos->Open();
    QVERIFY(fTelas.DM().zqProdutos->Locate(u"idProduto"_s, 10));
    fTelas.DM().zqProdutos->Edit();
    auto *f = qobject_cast<TfchProdutos *>(fTelas.Mdi().CriaForm<TfchProdutos>());
    ProcessarProdutos();
    Escolher(f->tabImpSaida->cbCstIcms, u"101"_s);
    QCOMPARE(f->tabImpSaida->lblIcms->text(), u"% ICMS SN"_s);
    QVERIFY(f->tabImpSaida->edtIcms->ReadOnlyEx());
    Escolher(f->tabImpSaida->cbCstIcms, u"900"_s);
    QCOMPARE(f->tabImpSaida->lblIcms->text(), u"% ICMS SN"_s);
    // Code 101 locked the ICMS rate; 900 has to open it again together with the other four boxes
    // and EdtSN. The label keeps its "% ICMS SN" text for both codes.
    for (TEditEx *e : {f->tabImpSaida->edtReducao, f->tabImpSaida->edtIcms, f->tabImpSaida->edtReducaoSt,
                       f->tabImpSaida->edtAgregacaoSt, f->tabImpSaida->edtIcmsSt})
      QVERIFY(!e->ReadOnlyEx());
    QVERIFY(!f->tabImpSaida->EdtSN->ReadOnlyEx());
  }

  void quilogramaEGradesEKit()
  {
    DialogosRoteiro::Guarda op;
    fTelas.DM().zqProdutos->Open();
    // A new record, not a seeded one, so the values checked below come from the choices made in
    // the form.
    fTelas.DM().zqProdutos->Append();
    auto *f = qobject_cast<TfchProdutos *>(fTelas.Mdi().CriaForm<TfchProdutos>());
    ProcessarProdutos();
    QVERIFY(f);
    // Choosing KG checks the scale box and also disables it, so the operator cannot uncheck it,
    // and sets the net weight to 1.
    Escolher(f->cbUnidade, u"KG"_s);
    QVERIFY(!f->cbCargaBalanca->isEnabled());
    QVERIFY(f->cbCargaBalanca->isChecked());
    QCOMPARE(uCadastroProduto::Valor(*fTelas.DM().zqProdutos, u"pesoLiquido"_s), Currency::FromInt(1));
    // [P] without composition is refused.
    Escolher(f->cbProducao, u"P"_s);
    f->BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"Cadastre os Itens da Composição!"_s);
    // Grades: "P", a 40-character name, blanks.
    Escolher(f->cbProducao, u"T"_s);
    Escolher(f->cbTipoProduto, u"7"_s);
    // One answer is queued for each call. "p" is stored in upper case, the 40-character name is
    // cut to 30, and the blank one adds nothing, which leaves two grades.
    op->Responder(u"p"_s);
    f->AdicionarGrade();
    op->Responder(u"x"_s.repeated(40));
    f->AdicionarGrade();
    op->Responder(u"   "_s);
    f->AdicionarGrade();
    QCOMPARE(f->Grades().size(), 2);
    QCOMPARE(f->Grades().at(0).Nome, u"P"_s);
    QCOMPARE(f->Grades().at(1).Nome, u"X"_s.repeated(30));
    // A grade product's type change is refused, back to [7] (the rest of the product is complete).
    SetConfigProdutos(false);
    TDataSet &p = *fTelas.DM().zqProdutos;
    p.FieldByName(u"nome"_s).SetValue(u"CAMISA"_s);
    p.FieldByName(u"idgrupoProduto"_s).SetValue(1);
    // The group was set straight in the field, without going through the group choice, so its name
    // is put in the box by hand.
    f->edtGrupo->setText(u"BEBIDAS"_s);
    p.FieldByName(u"ncm"_s).SetValue(u"61051000"_s);
    uCadastroProduto::SetValor(p, u"valVenda"_s, Currency::FromInt(50));
    f->lgAbas->setCurrentWidget(f->tabGrade);
    fTelas.Foto(u"produto_grade"_s);
    // After the refusal the box has to return to "7"; otherwise the form would go on showing a
    // type that was not accepted.
    Escolher(f->cbTipoProduto, u"0"_s);
    f->BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"Esse produto possui grade e portanto não pode ter seu tipo alterado."_s);
    QCOMPARE(f->cbTipoProduto->GetCode().toString(), u"7"_s);
  }

  void composicaoEKit()
  {
    DialogosRoteiro::Guarda op;
    TDataSet &p = *fTelas.DM().zqProdutos;
    p.Open();
    QVERIFY(p.Locate(u"idProduto"_s, 30));
    p.Edit();
    // Set before the form is created, so that the kit tab is already visible when it opens.
    p.FieldByName(u"tpManufatura"_s).SetValue(u"K"_s);
    auto *f = qobject_cast<TfchProdutos *>(fTelas.Mdi().CriaForm<TfchProdutos>());
    ProcessarProdutos();
    QVERIFY(f);
    QVERIFY(f->lgAbas->isTabVisible(f->lgAbas->indexOf(f->tabKit)));
    // Two components: 3,00 (1 × FARINHA at 1,00 plus a loss... ) and 4,50.
    fEscolha->Produtos.enqueue(0); // the list's first row: product 10 "COCA" (acquisition 3,00)
    f->AdicionarComposicao();
    ProcessarProdutos();
    auto *c = Tela<TfchComposicao>();
    QVERIFY(c);
    // The stored quantity includes the loss: 0,500 + 0,050 gives qtde 0,55, while perda keeps 0,05
    // and qtdeCalc keeps the 0,5 without loss.
    c->edtQuantidade->setText(u"0,500"_s);
    c->edtPerda->setText(u"0,050"_s);
    QCOMPARE(uCadastroProduto::Valor(*fTelas.DM().zqComposicao, u"qtde"_s), Currency::Parse(u"0,55"_s));
    QCOMPARE(uCadastroProduto::Valor(*fTelas.DM().zqComposicao, u"perda"_s), Currency::Parse(u"0,05"_s));
    QCOMPARE(uCadastroProduto::Valor(*fTelas.DM().zqComposicao, u"qtdeCalc"_s), Currency::Parse(u"0,5"_s));
    fTelas.Foto(u"composicao_ficha"_s);
    // Goes back to one unit and no loss, so that this component costs exactly 1 × 3,00.
    c->edtQuantidade->setText(u"1,000"_s);
    c->edtPerda->setText(u"0,000"_s);
    op->Responder(IDNO);
    c->BtnOk->click();
    ProcessarProdutos();
    fEscolha->Produtos.enqueue(1); // FARINHA, acquisition 1,00
    f->AdicionarComposicao();
    ProcessarProdutos();
    c = Tela<TfchComposicao>();
    QVERIFY(c);
    c->edtQuantidade->setText(u"4,500"_s);
    op->Responder(IDNO);
    c->BtnOk->click();
    ProcessarProdutos();
    QVERIFY2(!Tela<TfchComposicao>(), qPrintable(op->Textos({u"Mensagem"_s}).join(u'|')));
    // The kit's own form is still open and has not been confirmed. Seeing both rows from the other
    // connection shows that each component is committed by its own OK.
    QCOMPARE(Linhas2(u"SELECT idComponente, qtde FROM composicao WHERE idComposto = 30 ORDER BY idComponente"_s),
             u"10:1|20:4.5"_s);
    // 1 × 3,00 for COCA plus 4,5 × 1,00 for FARINHA gives 7,50. The total becomes both the
    // purchase and the sale price of the kit, so the profit percentage is zero.
    f->CalcularTotalComposicao();
    QCOMPARE(f->lblTotalKit->text(), u"R$ 7,50"_s);
    QCOMPARE(uCadastroProduto::Valor(p, u"valCompra"_s), Currency::Parse(u"7,5"_s));
    QCOMPARE(uCadastroProduto::Valor(p, u"valVenda"_s), Currency::Parse(u"7,5"_s));
    QCOMPARE(uCadastroProduto::Valor(p, u"pLucro"_s), Currency());
    f->lgAbas->setCurrentWidget(f->tabKit);
    fTelas.Foto(u"produto_kit"_s);
  }

  void tamanhosGerarEOpcionais()
  {
    DialogosRoteiro::Guarda op;
    // The value is kept per slice. BROTO has 4 slices, so 2.5 shows as 10,00 in the price column
    // of the grid.
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos_tamanho (idProduto, idTamanho, valor) VALUES (10, 1, 2.5)"_s));
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos_opcionais (idProduto, idOpcional) VALUES (10, 50)"_s));
    QVERIFY(fOutra.commit());
    TfchProdutos *f = FichaEmEdicao(10);
    QVERIFY(f);
    QVERIFY(f->Tamanhos());
    // The grid has a row for each registered size, whether or not the product uses it; only the
    // sizes with a saved row start checked.
    QCOMPARE(f->grdTamanhos->rowCount(), 2);
    QCOMPARE(f->grdTamanhos->item(0, 0)->checkState(), Qt::Checked);
    // Mark the second size, type a price, then "Gerar": marks kept, prices read again.
    f->grdTamanhos->item(1, 0)->setCheckState(Qt::Checked);
    f->grdTamanhos->item(0, 2)->setText(u"99,00"_s);
    // Generating again keeps the check on the second size but drops the 99,00 typed above, since
    // the price is read again as 2,5 × 4 = 10,00.
    f->GerarTamanhos();
    QCOMPARE(f->grdTamanhos->item(1, 0)->checkState(), Qt::Checked);
    QCOMPARE(f->grdTamanhos->item(0, 2)->text(), u"10,00"_s);
    // Every option unmarked.
    QVERIFY(f->Opcionais());
    // Unchecking has to delete the saved row of option 50 when the product is saved, not just
    // leave it out of new inserts.
    for (int i = 0; i < f->Opcionais()->Count(); ++i)
      f->Opcionais()->GetObject(i)->SetChecked(false);
    f->lgAbas->setCurrentWidget(f->tabTamanhos);
    fTelas.Foto(u"produto_tamanhos"_s);
    SetConfigProdutos(false);
    f->BtnOk->click();
    ProcessarProdutos();
    QVERIFY2(!Tela<TfchProdutos>(), qPrintable(op->Ultima().texto));
    QCOMPARE(Linhas2(u"SELECT COUNT(*) FROM produtos_opcionais WHERE idProduto = 10"_s), u"0"_s);
    // The second size had no saved row before, so its presence proves that the check mark alone is
    // enough to save it.
    QCOMPARE(Linhas2(u"SELECT idTamanho FROM produtos_tamanho WHERE idProduto = 10 ORDER BY idTamanho"_s), u"1|2"_s);
  }

  // The slice price follows the pizza price as the operator types it into the sizes grid.
  void valorFatiaSegueOPreco_data()
  {
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("fatia");
    QTest::newRow("broto em 4 fatias") << 0 << u"20,00"_s << u"5,0000"_s;
    // 45,50 / 8 = 5,6875, a case that needs all four decimals; 20,00 / 4 = 5,0000 covers the exact
    // one.
    QTest::newRow("grande em 8 fatias") << 1 << u"45,50"_s << u"5,6875"_s;
  }
  void valorFatiaSegueOPreco()
  {
    QFETCH(int, linha);
    QFETCH(QString, digitado);
    QFETCH(QString, fatia);
    DialogosRoteiro::Guarda op;
    TfchProdutos *f = FichaEmEdicao(10);
    QVERIFY(f);
    f->lgAbas->setCurrentWidget(f->tabTamanhos);
    ProcessarProdutos();
    QTableWidget *g = f->grdTamanhos;
    QVERIFY(g->rowCount() > linha);
    // The click below uses viewport coordinates, so the cell has to be scrolled into view before
    // its rectangle is measured.
    g->scrollToItem(g->item(linha, 2));
    const QPoint celula = g->visualItemRect(g->item(linha, 2)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celula);
    QLineEdit *editor = nullptr;
    // The cell editor exists only while editing and is a child of the viewport. Hidden editors are
    // skipped, so that the keys go to the one in use.
    for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible())
        editor = e;
    QVERIFY(editor);
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, digitado);
    // Tab commits the typed text to the cell. The slice price in column 4 is expected to follow
    // from that, with no call to GerarTamanhos.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(g->item(linha, 2)->text(), digitado);
    QCOMPARE(g->item(linha, 4)->text(), fatia);
    fTelas.Foto(u"produto_tamanhos_fatia"_s);
    // Cancels, so the typed price is not saved to the product.
    f->BtnCancel->click();
    ProcessarProdutos();
  }

  void cabecalhosDaLista_data()
  {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("legenda");
    QTest::newRow("chave") << u"idProduto"_s << u"ID"_s;
    QTest::newRow("grupo") << u"idgrupoProduto"_s << u"ID Grupo"_s;
    QTest::newRow("cadastro") << u"dtCadastro"_s << u"Dt. Cadastro"_s;
    QTest::newRow("juntada") << u"estoque"_s << u"Estoque"_s;
  }
  void cabecalhosDaLista()
  {
    QFETCH(QString, campo);
    QFETCH(QString, legenda);
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstProtudos>();
    ProcessarProdutos();
    auto *lista = Tela<TlstProtudos>();
    QVERIFY(lista);
    QAbstractItemModel *m = lista->cxGrid1DBTableView1->model();
    // The caption is looked up by the field's index in the dataset, because the table model has
    // one column for each field.
    const int coluna = fTelas.DM().zqProdutos->FieldByName(campo).Index();
    QCOMPARE(m->headerData(coluna, Qt::Horizontal).toString(), legenda);
  }

  void fichaCabeNaTela()
  {
    // A 1366x768 screen less the main window's menu, bars and frame.
    fTelas.Area()->window()->resize(1366, 640);
    ProcessarProdutos();
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstProtudos>();
    ProcessarProdutos();
    auto *lista = Tela<TlstProtudos>();
    QVERIFY(lista);
    QTest::mouseClick(lista->BtnAdd, Qt::LeftButton);
    ProcessarProdutos();
    auto *f = Tela<TfchProdutos>();
    QVERIFY(f);
    // Both rectangles are expressed in the viewport's coordinates, so contains() is true only if
    // the whole button is visible without scrolling.
    const QRect area(QPoint(0, 0), fTelas.Area()->viewport()->size());
    for (QWidget *b : {static_cast<QWidget *>(f->BtnOk), static_cast<QWidget *>(f->BtnCancel)}) {
      const QRect onde(b->mapTo(fTelas.Area()->viewport(), QPoint(0, 0)), b->size());
      QVERIFY2(b->isVisible() && area.contains(onde), qPrintable(b->objectName()));
    }
    fTelas.Foto(u"produto_ficha_1366"_s);
    QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    ProcessarProdutos();
    QVERIFY(!Tela<TfchProdutos>());
  }

  void textosInteiros()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstProtudos>();
    ProcessarProdutos();
    auto *lista = Tela<TlstProtudos>();
    QVERIFY(lista);
    // Gives the texts that do not fit their widgets; an empty list means that every caption
    // checked is shown whole.
    QCOMPARE(vztest::TextosCortados(lista->lcBotoes), QStringList());
    QTest::mouseClick(lista->BtnAdd, Qt::LeftButton);
    ProcessarProdutos();
    auto *f = Tela<TfchProdutos>();
    QVERIFY(f);
    QCOMPARE(vztest::TextosCortados(f->findChild<QWidget *>(u"gbPreco"_s)), QStringList());
    QCOMPARE(vztest::TextosCortados(f->lcBotoes), QStringList());
    fTelas.Foto(u"produto_ficha_textos"_s);
  }

  // "Fornecedores" opens the supplier codes of the current product only.
  void fornecedoresDoProduto()
  {
    DialogosRoteiro::Guarda op;
    // Two links belong to product 10 and one to product 20, so a list without the product filter
    // would show three. The person is inserted with an update on duplicate because init does not
    // empty pessoas.
    for (const QString &sql : {u"INSERT INTO pessoas (idPessoa, tpFornecedor, razaoSocial, cpfCnpj) VALUES (9101, 'S', "
                               "'DISTRIBUIDORA', '11222333000181') ON DUPLICATE KEY UPDATE tpFornecedor = 'S'"_s,
                               u"INSERT INTO fornecedor_produtos (idPessoa, idProduto, codFornecedor, fatorConversao) VALUES "
                               "(9101, 10, 'CX-COCA', 12), (9101, 10, 'UN-COCA', 1), (9101, 20, 'FAR', 1)"_s})
      QVERIFY(Executar(fOutra, sql));
    QVERIFY(fOutra.commit());
    fTelas.Mdi().CriaForm<TlstProtudos>();
    ProcessarProdutos();
    auto *lista = Tela<TlstProtudos>();
    QVERIFY(lista);
    QVERIFY(lista->btnFornecedor->isEnabled());
    QVERIFY(fTelas.DM().zqProdutos->Locate(u"idProduto"_s, 10));
    lista->btnFornecedor->click();
    ProcessarProdutos();
    auto *ligacoes = Tela<TlstFornecedorProduto>();
    QVERIFY(ligacoes);
    QVERIFY(ligacoes->fFiltro == TTipoFiltro::tfProduto);
    TDataSet &fp = *fTelas.DM().zqFornecedorProdutos;
    QCOMPARE(fp.RecordCount(), 2);
    for (fp.First(); !fp.Eof(); fp.Next())
      QCOMPARE(fp.FieldByName(u"idProduto"_s).AsInteger(), 10);
    fTelas.Foto(u"fornecedores_do_produto"_s);
    // cleanup does not close this dataset, so the test does it itself.
    fp.Close();
  }

  void listaETransferencia()
  {
    DialogosRoteiro::Guarda op;
    fTelas.Mdi().CriaForm<TlstProtudos>();
    ProcessarProdutos();
    auto *lista = Tela<TlstProtudos>();
    QVERIFY(lista);
    TDataSet &p = *fTelas.DM().zqProdutos;
    QVERIFY(!p.Locate(u"idProduto"_s, 40)); // the system's own product is never listed
    QVERIFY(p.Locate(u"idProduto"_s, 10));
    // LinhaVermelha takes a row counted from 0, while RecNo() starts at 1.
    QVERIFY(lista->LinhaVermelha(p.RecNo() - 1)); // stock 2 under minimum 5
    QVERIFY(p.Locate(u"idProduto"_s, 20));
    QVERIFY(!lista->LinhaVermelha(p.RecNo() - 1)); // no stock row
    const int colNome = p.FieldByName(u"nome"_s).Index();
    // The first call on a column sorts it ascending, and each further call on the same column
    // reverses the order, with ":D" marking descending.
    lista->OrdenarPorColuna(colNome);
    QCOMPARE(p.IndexFieldNames(), u"nome"_s);
    lista->OrdenarPorColuna(colNome);
    QCOMPARE(p.IndexFieldNames(), u"nome:D"_s);
    lista->OrdenarPorColuna(colNome);
    QCOMPARE(p.IndexFieldNames(), u"nome"_s);
    fTelas.Foto(u"produtos_lista"_s);
    // The code is already the main barcode of product 10. As an extra barcode of product 20 it
    // makes the search ambiguous, so the message has to name both ids instead of opening one form.
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos_barras (idProduto, codBarras) VALUES (20, '7891000100103')"_s));
    QVERIFY(fOutra.commit());
    lista->edtBuscaCod->setText(u"7891000100103"_s);
    lista->BuscarCodigoBarras();
    QVERIFY(op->Ultima().texto.endsWith(u"ID dos produtos: 10, 20"_s));

    // A long list is read a window at a time; a barcode beyond the window is still found.
    QVERIFY(Executar(fOutra, u"INSERT INTO produtos (idProduto, idgrupoProduto, nome, codBarras, un, valVenda, status, automatico) "
                             "SELECT 1000 + seq, 2, CONCAT('ITEM ', seq), CONCAT('200', seq), 'UN', 1, 'A', 'N' FROM seq_1_to_1200"_s));
    QVERIFY(fOutra.commit());
    lista->Filtrar();
    QCOMPARE(p.RecordCount(), TlstProtudos::JanelaLista);
    QVERIFY(lista->TemMais());
    // The 1204 rows are the 1200 just inserted plus products 10, 20, 30 and 50; product 40 stays
    // out.
    lista->AmpliarJanela();
    QCOMPARE(p.RecordCount(), 1204);
    QVERIFY(!lista->TemMais());
    // Back to the first window, so that the next search looks for a product that is not loaded.
    // Row 1150 of the insert has barcode "200" + "1150" and id 1000 + 1150 = 2150.
    lista->Filtrar();
    lista->edtBuscaCod->setText(u"2001150"_s);
    lista->BuscarCodigoBarras();
    ProcessarProdutos();
    QVERIFY(Tela<TfchProdutos>());
    QCOMPARE(p.FieldByName(u"idProduto"_s).AsInteger(), 2150);
    Tela<TfchProdutos>()->close();
    ProcessarProdutos();

    // Committed before the transfer form opens, since that form loads its own product list.
    QVERIFY(Executar(fOutra, u"UPDATE produtos SET status = 'I' WHERE idProduto = 50"_s));
    QVERIFY(fOutra.commit());
    lista->btnTransferencia->click();
    ProcessarProdutos();
    auto *t = Tela<TfrmGrupoProdutos>();
    QVERIFY(t);
    QVERIFY(!t->zqProdutos->Locate(u"idProduto"_s, 50)); // inactive: never offered
    // Type-ahead: the search runs after the pause and ends its read within that tick.
    t->dbgProdutos->setFocus();
    QTest::keyClicks(t->dbgProdutos, u"acu"_s);
    QCOMPARE(t->edtConsulta->text(), u"acu"_s);
    // The search starts only after a pause in the typing, so the check polls for up to 4 seconds
    // until ACUCAR is the one match.
    QTRY_COMPARE_WITH_TIMEOUT(t->zqProdutos->RecordCount(), 1, 4000);
    {
      QVERIFY(t->zqProdutos->Active());
      // The dataset stays open with its rows, yet no transaction may remain open on the forms'
      // connection while the operator thinks.
      QCOMPARE(TransacaoAberta(fTelas.DM().FDConnection()), u"0"_s);
    }
    // One Backspace for each of the three letters typed. Return then runs the search without
    // waiting for the pause.
    for (int i = 0; i < 3; ++i)
      QTest::keyClick(t->dbgProdutos, Qt::Key_Backspace);
    QTest::keyClick(t->dbgProdutos, Qt::Key_Return);
    QVERIFY(t->zqProdutos->RecordCount() > 1);
    QVERIFY(t->zqProdutos->Locate(u"idProduto"_s, 10));
    // Adding product 10 twice must leave it in the list once, so with product 30 the count is 2.
    t->Adicionar();
    t->Adicionar();
    QVERIFY(t->zqProdutos->Locate(u"idProduto"_s, 30));
    t->Adicionar();
    QCOMPARE(t->cdsLista->RecordCount(), 2);
    t->cbGrupoDestino->setCurrentIndex(IndiceDoCodigo(t->cbGrupoDestino, u"2"_s));
    fTelas.Foto(u"transferencia"_s);
    // Another station deletes one of them meanwhile: nothing moves, the list keeps both.
    QVERIFY(Executar(fOutra, u"DELETE FROM produtos WHERE idProduto = 30"_s));
    QVERIFY(fOutra.commit());
    op->Responder(IDYES);
    t->BitBtn1->click();
    ProcessarProdutos();
    QVERIFY(op->Ultima().texto.startsWith(u"Erro ao Transferir produtos."_s));
    QCOMPARE(t->cdsLista->RecordCount(), 2);
    // Product 10 still existed and could have been moved, but it stays in group 1: the transfer is
    // all or nothing.
    QCOMPARE(Linhas2(u"SELECT idgrupoProduto FROM produtos WHERE idProduto = 10"_s), u"1"_s);
    // Takes out the current row, product 30, which no longer exists. With only product 10 left the
    // same button succeeds and empties the list.
    t->Remover();
    t->cdsLista->First();
    QCOMPARE(t->cdsLista->RecordCount(), 1);
    op->Responder(IDYES);
    t->BitBtn1->click();
    ProcessarProdutos();
    QCOMPARE(op->Ultima().texto, u"Transferência concluida com sucesso."_s);
    QCOMPARE(t->cdsLista->RecordCount(), 0);
  }

  void fichaDeCodigoDeBarras()
  {
    DialogosRoteiro::Guarda op;
    TDataSet &p = *fTelas.DM().zqProdutos;
    p.Open();
    QVERIFY(p.Locate(u"idProduto"_s, 10));
    // The new barcode record has to exist before the form is created, because the form edits the
    // current record of this dataset.
    fTelas.DM().zqProdutosBarras->Open();
    fTelas.DM().zqProdutosBarras->Append();
    auto *b = qobject_cast<TfchCodigoBarras *>(fTelas.Mdi().CriaForm<TfchCodigoBarras>());
    ProcessarProdutos();
    // The form is created directly here, so the test supplies the product id itself.
    b->fIdProduto = 10;
    // This is the main barcode of product 10, held in produtos and not in produtos_barras, so the
    // duplicate check has to cover that table too.
    fTelas.DM().zqProdutosBarras->FieldByName(u"codBarras"_s).SetValue(u"7891000100103"_s);
    fTelas.Foto(u"codigo_barras_ficha"_s);
    b->BtnOk->click();
    QCOMPARE(op->Ultima().texto, u"Código de barras já cadastrado."_s);
  }

private:
  // Stores OBRIGADOSPEDA as the text 'True' or 'False'. It only inserts, relying on init having
  // deleted the INFOGERAL rows, so call it at most once in a test and before clicking OK.
  void SetConfigProdutos(bool obrigado)
  {
    QVERIFY(Executar(fOutra, u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('INFOGERAL', 'OBRIGADOSPEDA', '"_s +
                                 (obrigado ? u"True"_s : u"False"_s) + u"')"_s));
    QVERIFY(fOutra.commit());
  }
};
// The moc file is included after this line because the Q_OBJECT class is declared in this source
// file and not in a header.
VZ_TEST(TestTelasProdutos)

#include "tst_TelasProdutos.moc"
