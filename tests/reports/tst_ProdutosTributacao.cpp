/*
 * Drives the taxation-by-product report screen against a seeded database and checks which products
 * it lists, at what price, and what the printed page says. The fixture loads four products once
 * for the class, and each test opens and closes its surroundings. A test opens the screen, works
 * the combos and pickers as a user would, clicks print, then reads the rows left in zqMestre and
 * the texts captured in f.Vis. The tax regime sits in the shared Empresa() object and has to be
 * set before the screen opens, since the ICMS list already follows it by then.
 */
#include "data/EmpresaAtual.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptProdutoTributacao.h"
#include "ApoioRelatoriosProdutos.h"

using namespace Qt::StringLiterals;

namespace {

// Joined into a quoted SQL literal as it is, so it must hold no apostrophe. The same constant
// builds the text expected in the product box, so a name shortened on the way from the table to
// the screen fails produtoEscolhido.
const QString kNomeLongo = u"SABAO EM PO DE LIMPEZA PESADA PARA ROUPAS BRANCAS E CORES"_s;

// Product 1 has no price in table 2 and a stored NCM with a leading zero; 3 is inactive.
const QStringList kBaseTributacao{
    u"DELETE FROM precos"_s, u"DELETE FROM produtos"_s, u"DELETE FROM grupo_produtos"_s, u"DELETE FROM tabela_precos"_s,
    u"DELETE FROM ncm"_s,
    u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'BEBIDAS', 'P'), (2, 'LIMPEZA', 'P'), "
    "(12, 'AGUAS MINERAIS NATURAIS E GASEIFICADAS 1', 'P')"_s,
    u"INSERT INTO tabela_precos (idTabelaPreco, nome) VALUES (1, 'VAREJO'), (2, 'ATACADO')"_s,
    u"INSERT INTO ncm (codNcm, descricao) VALUES ('1012100', 'CAVALOS REPRODUTORES')"_s,
    u"INSERT INTO produtos (idProduto, nome, un, ncm, cstICMS, cstPIS, cstCOFINS, valCompra, valVenda, idgrupoProduto, status) VALUES "
    "(1, 'AGUA', 'UN', '01012100', '000', '01', '01', 1, 2, 12, 'A'), (2, 'SUCO', 'UN', '22021000', '100', '04', '03', 2, 5, 1, 'A'), "
    "(3, '"_s + kNomeLongo + u"', 'KG', '34011190', '060', '01', '01', 3, 7, 2, 'I'), "
    "(4, 'GELO', 'UN', '22019000', '102', '49', '49', 0.5, 1, 1, 'A')"_s,
    u"INSERT INTO precos (idTabelaPreco, idProduto, valVenda) VALUES (1, 1, 1.5), (2, 2, 4.5)"_s};

} // namespace

// Products by taxation: the tax set-up per product under the filters, one product or the rest.
class TestProdutosTributacao : public QObject
{
  Q_OBJECT
  vzprodutos::TFixtura f;
  int fCrt = 0;

  // Opens the screen by its registered name. The cast gives null when the name yields nothing or
  // another type.
  TrptProdutosTributacao *Abrir()
  {
    auto *t = qobject_cast<TrptProdutosTributacao *>(AbrirTela(u"TrptProdutosTributacao"_s));
    ApoioTelas::Processar();
    return t;
  }
  // Selects the item whose text starts with the code in brackets. The closing bracket is part of
  // the match, so code 1 does not take "[12]". For a code that is not listed, QFAIL marks the test
  // as failed but returns from this helper alone, and the caller goes on with the old selection.
  static void Escolher(TComboBoxEx2 *c, const QString &codigo)
  {
    for (int i = 0; i < c->count(); ++i)
      if (c->itemText(i).startsWith(u'[' + codigo + u']'))
        return c->SetItemIndex(i);
    QFAIL(qPrintable(u"sem o código "_s + codigo));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    // Taken before any test overwrites the shared regime; cleanupTestCase puts it back.
    fCrt = Empresa().CRT;
    f.Criar(kBaseTributacao);
  }
  void cleanupTestCase()
  {
    Empresa().CRT = fCrt;
    f.Destruir();
  }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void filtros_data()
  {
    // An empty text leaves that filter as the screen opened it. "T" in status is this table's own
    // mark for item 0, not a code to look up. The tabela column is a position in the price table
    // combo, and the expected rows read idProduto:valVenda.
    QTest::addColumn<int>("crt");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("icms");
    QTest::addColumn<QString>("cofins");
    QTest::addColumn<int>("tabela");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("starts on active, own prices") << 3 << u""_s << u""_s << u""_s << 0 << u"1:2|2:5|4:1"_s;
    QTest::newRow("every status") << 3 << u"T"_s << u""_s << u""_s << 0 << u"1:2|2:5|3:7|4:1"_s;
    // The filter code has two digits and the stored cstICMS three, the first being the origin. So
    // 00 matches 000 (product 1) and 100 (product 2), but neither 060 nor 102.
    QTest::newRow("regime 3: CST 00 whatever the origin") << 3 << u"T"_s << u"00"_s << u""_s << 0 << u"1:2|2:5"_s;
    // Outside regime 3 the three digits are compared whole, which leaves product 4 with its 102.
    QTest::newRow("other regime: the whole CSOSN") << 1 << u"T"_s << u"102"_s << u""_s << 0 << u"4:1"_s;
    // Product 2 holds PIS 04 and COFINS 03. A filter that looked at the PIS column would list
    // nothing.
    QTest::newRow("COFINS 03, absent from PIS") << 3 << u"T"_s << u""_s << u"03"_s << 0 << u"2:5"_s;
    // Table 1 gives product 1 the price 1.5 in place of its own 2. Product 2 is priced in table 2
    // alone and product 4 in none, so they keep 5 and 1: a missing table price must not drop the
    // row.
    QTest::newRow("table price, else own") << 3 << u""_s << u""_s << u""_s << 1 << u"1:1.5|2:5|4:1"_s;
    QTest::newRow("inactive") << 3 << u"I"_s << u""_s << u""_s << 2 << u"3:7"_s;
  }
  void filtros()
  {
    QFETCH(int, crt);
    QFETCH(QString, status);
    QFETCH(QString, icms);
    QFETCH(QString, cofins);
    QFETCH(int, tabela);
    DialogosRoteiro::Guarda op;
    Empresa().CRT = crt;
    TrptProdutosTributacao *t = Abrir();
    QVERIFY(t);
    QCOMPARE(t->cbStatus->currentText(), u"[A] Ativo"_s);
    QCOMPARE(t->cbICMS->itemText(0), u"Todos"_s);
    QCOMPARE(t->cbICMS->itemText(1).left(4), crt == 3 ? u"[00]"_s : u"[101"_s);
    if (status == u"T"_s)
      t->cbStatus->SetItemIndex(0);
    else if (!status.isEmpty())
      Escolher(t->cbStatus, status);
    if (!icms.isEmpty())
      Escolher(t->cbICMS, icms);
    if (!cofins.isEmpty())
      Escolher(t->cbCOFINS, cofins);
    t->cbTabelaPrecos->SetItemIndex(tabela);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // One click must give one preview. If it does not, the failure message shows the last dialog's
    // text.
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QTEST(vzprodutos::Linhas(t->zqMestre, {u"idProduto"_s, u"valVenda"_s}, true), "esperado");
    const QStringList textos = f.Vis->chamadas.first().textos;
    QVERIFY(textos.contains(u"Produto por Tributação"_s));
    QVERIFY2(textos.contains(u"Quantidade de Produtos: "_s + QString::number(t->zqMestre.RecordCount())), qPrintable(textos.join(u'|')));
    t->close();
  }

  // The lists: COFINS has [03] between [02] and [04], PIS has not; neither has [05].
  void listasPisCofins()
  {
    const QStringList pis = TrptProdutosTributacao::ListaPis(), cofins = TrptProdutosTributacao::ListaCofins();
    // Exact sizes: adding or removing a code in either list means changing them here too.
    QCOMPARE(pis.size(), 9);
    QCOMPARE(cofins.size(), 10);
    QVERIFY(cofins[2].startsWith(u"[03]"_s) && cofins[1].startsWith(u"[02]"_s) && cofins[3].startsWith(u"[04]"_s));
    for (const QString &s : pis)
      QVERIFY(!s.startsWith(u"[03]"_s) && !s.startsWith(u"[05]"_s));
  }

  // A picked NCM compares as a number: "1012100" finds the product stored as "01012100".
  void ncmNumerico()
  {
    DialogosRoteiro::Guarda op;
    TrptProdutosTributacao *t = Abrir();
    vzprodutos::EscolherNaLista(this, t->bitNCM, 0);
    QCOMPARE(t->edNCM->text(), u"[1012100] CAVALOS REPRODUTORES"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    // The row shows the NCM as stored, with its leading zero. Compared as text, "1012100" and
    // "01012100" would differ and nothing would be listed.
    QCOMPARE(vzprodutos::Linhas(t->zqMestre, {u"idProduto"_s, u"ncm"_s}), u"1:01012100"_s);
    t->close();
  }

  // A picked product ignores every other filter, which are shown disabled; "Limpar" brings them
  // back.
  void produtoEscolhido()
  {
    DialogosRoteiro::Guarda op;
    TrptProdutosTributacao *t = Abrir();
    // Chosen before the product so that two filters stand against product 3: its cstICMS is 060
    // and its status is inactive, while the screen opens on active.
    Escolher(t->cbICMS, u"00"_s);
    const QStringList vistas = vzprodutos::EscolherNaLista(this, t->BitBtn1, 2);
    QCOMPARE(vistas.mid(0, 4), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QCOMPARE(t->edtProduto->text(), u"[3] "_s + kNomeLongo);
    for (QWidget *w : std::initializer_list<QWidget *>{t->cbGrupoProduto, t->edNCM, t->bitNCM, t->cbStatus, t->cbICMS, t->cbPIS, t->cbCOFINS})
      QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // Inactive and of another code, yet listed.
    QCOMPARE(t->cbICMS->currentIndex(), 0);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(vzprodutos::Linhas(t->zqMestre, {u"idProduto"_s}), u"3"_s);
    QVERIFY(t->zqAux.FieldByName(u"QRLabelFiltro"_s).AsString().startsWith(u"Produto: [3] SABAO"_s));
    f.Telas.Foto(u"produtos_tributacao_filtro"_s);
    QTest::mouseClick(t->btnLimpar, Qt::LeftButton);
    QCOMPARE(t->edtProduto->text(), u"TODOS"_s);
    QCOMPARE(t->cbStatus->currentText(), u"[A] Ativo"_s);
    for (QWidget *w : std::initializer_list<QWidget *>{t->cbGrupoProduto, t->edNCM, t->bitNCM, t->cbStatus, t->cbICMS, t->cbPIS, t->cbCOFINS})
      QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    vzprodutos::GuardarPaginas(*f.Vis, u"produtos_tributacao"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // The viewer keeps the calls of the whole test, so the first print is still counted.
    QCOMPARE(f.Vis->chamadas.size(), 2);
    // Product 4 has cstICMS 102, so its return shows that the 00 chosen before the picker did not
    // come back with "Limpar".
    QCOMPARE(vzprodutos::Linhas(t->zqMestre, {u"idProduto"_s}, true), u"1|2|4"_s);
    t->close();
  }

  // Every filter chosen at its longest: the summary stops at 200 characters.
  void resumoCortado()
  {
    DialogosRoteiro::Guarda op;
    Empresa().CRT = 3;
    TrptProdutosTributacao *t = Abrir();
    Escolher(t->cbGrupoProduto, u"12"_s);
    vzprodutos::EscolherNaLista(this, t->bitNCM, 0);
    Escolher(t->cbICMS, u"00"_s);
    Escolher(t->cbPIS, u"01"_s);
    Escolher(t->cbCOFINS, u"01"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(vzprodutos::Linhas(t->zqMestre, {u"idProduto"_s}), u"1"_s);
    const QString filtro = t->zqAux.FieldByName(u"QRLabelFiltro"_s).AsString();
    QCOMPARE(filtro.size(), 200);
    // The cut falls inside the COFINS description. A seeded name that enters the summary moves
    // this ending when its length changes.
    QVERIFY2(filtro.endsWith(u", CST COFINS: [01] Operação"_s), qPrintable(filtro));
    QCOMPARE(t->QRLabelFiltro().texto, filtro);
    t->close();
  }

  // Nothing listed: the base's message, no preview.
  void semDados()
  {
    DialogosRoteiro::Guarda op;
    Empresa().CRT = 3;
    TrptProdutosTributacao *t = Abrir();
    // The seeded codes end in 00, 00, 60 and 02, so 90 matches no product.
    Escolher(t->cbICMS, u"90"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.Vis->chamadas.size(), 0);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    QCOMPARE(op->Ultima().titulo, u"Aviso"_s);
    // After the refusal the screen must be usable again, not left as it is during a print.
    QVERIFY(t->BtnCancel->isEnabled());
    t->close();
  }
};
VZ_TEST(TestProdutosTributacao)

#include "tst_ProdutosTributacao.moc"
