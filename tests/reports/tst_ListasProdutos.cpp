/*
 * Prints the product lists from one shared set of products, suppliers, stocks and prices, and
 * compares both the rows of each screen's dataset and the texts on the printed pages. The data is
 * written once in initTestCase and the tests only read it, so the expected rows and totals all
 * follow from BaseListasProdutos. Each test opens its screen through the shared helper f, picks
 * filters, clicks print and reads the recorded preview from f.fVis, while a dialog guard catches
 * messages. Further tests cover an empty result, a lost connection, and the menu entries with the
 * screens they open. Changing a fixture row shifts expectations in several tests at once.
 */
#include "ApoioRelatoriosVendas.h"
#include "platform/report/Exportacao.h"
#include "reports/screens/UrptClienteporContador.h"
#include "reports/screens/UrptDezMelhoresClienteContas.h"
#include "reports/screens/UrptProdutoEstoqueMinimo.h"
#include "reports/screens/UrptProdutoFornecedor.h"
#include "reports/screens/UrptRecebimentoDiaAtrazado.h"
#include "reports/screens/UrptRelacaoSimplesProduto.h"
#include "reports/screens/UrptVendasporVendedor.h"
#include "shell/MenuPrincipal.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// Suppliers 2 (FORN A) and 3 (FORN B); person 4 supplies nothing. AGUA has no supplier, PAO has
// both; SUCO sits at its minimum, VELHO is inactive, GELO has no stock row.
QStringList BaseListasProdutos()
{
  // Supplier links and prices go before the rows they refer to, and products are detached from
  // their groups before the groups are deleted. Stock rows are inserted with an update on
  // duplicates because a product may already have one, and GELO's is deleted so that it surely has
  // none. Stock against minimum gives AGUA 4 of 10, PAO 2 of 5, SUCO 3 of 3, VELHO 1 of 9 and CAFE
  // 1 of 4.
  return QStringList{u"DELETE FROM fornecedor_produtos"_s, u"DELETE FROM precos"_s, u"DELETE FROM tabela_precos"_s} +
         ApoioRelatoriosVendas::Limpar() +
         QStringList{
             u"UPDATE produtos SET idgrupoProduto = NULL"_s, u"DELETE FROM grupo_produtos"_s,
             u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'BEBIDAS', 'P'), (2, 'PADARIA', 'P'), (3, 'VAZIO', 'P')"_s,
             u"INSERT INTO tabela_precos (idTabelaPreco, nome) VALUES (1, 'ATACADO')"_s,
             u"INSERT INTO pessoas (idPessoa, razaoSocial, tpFornecedor, tel) VALUES (2, 'FORN A', 'S', '1111'), (3, 'FORN B', 'S', '2222'), "
             "(4, 'OUTRA', 'N', NULL)"_s,
             u"INSERT INTO produtos (idProduto, nome, un, status, EstoqueMin, valCompra, valVenda, idgrupoProduto) VALUES "
             "(1, 'AGUA', 'UN', 'A', 10, 2, 3, 1), (2, 'PAO', 'KG', 'A', 5, 1.5, 1, 2), (3, 'SUCO', 'UN', 'A', 3, 4, 5, NULL), "
             "(4, 'VELHO', 'UN', 'I', 9, 1, 2, NULL), (5, 'GELO', 'UN', 'A', 2, 1, 1, NULL), (6, 'CAFE', 'UN', 'A', 4, 10, 12, NULL)"_s,
             u"INSERT INTO produtos_estoque (idProduto, estoque) VALUES (1, 4), (2, 2), (3, 3), (4, 1), (6, 1) "
             "ON DUPLICATE KEY UPDATE estoque = VALUES(estoque)"_s,
             u"DELETE FROM produtos_estoque WHERE idProduto = 5"_s,
             u"INSERT INTO fornecedor_produtos (idPessoa, idProduto, codFornecedor) VALUES (2, 2, 'X'), (3, 2, 'X'), (2, 3, 'X'), "
             "(2, 4, 'X'), (3, 5, 'X'), (3, 6, 'X')"_s,
             u"INSERT INTO precos (idTabelaPreco, idProduto, valVenda) VALUES (1, 1, 1.5)"_s};
}

// Joins the chosen fields with colons and the rows with bars, in dataset order, so one comparison
// checks content, order and row count together. The dataset must be open, and it is left at its
// end.
QString LinhasLP(TDataSet &d, const QStringList &campos)
{
  QStringList l;
  for (d.First(); !d.Eof(); d.Next()) {
    QStringList c;
    for (const QString &n : campos)
      c << d.FieldByName(n).AsString();
    l << c.join(u':');
  }
  return l.join(u'|');
}

// The text printed right after the first one that equals rotulo, from the nth on.
QString DepoisDeLP(const QStringList &textos, const QString &rotulo, int n = 0)
{
  // n counts from zero, so n = 2 finds the third group's label. indexOf compares whole texts, so
  // "Total:" does not stop at "Total Geral:".
  int i = -1;
  for (int k = 0; k <= n; ++k)
    i = int(textos.indexOf(rotulo, i + 1));
  return i >= 0 ? textos.value(i + 1) : QString();
}

} // namespace

// The three product lists: by supplier (no supplier first, a product under each of its
// suppliers), below minimum stock (active products under their minimum, totals of what refills
// cost) and the simple list (own price, or the chosen table's where it has one).
class TestListasProdutos : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  // The next report shown, as a PNG and a PDF under the build folder.
  void GuardarLP(const QString &nome)
  {
    // The hook runs while the report is being shown, after this method has returned, so nome is
    // captured by value. It has to be set before the click on print. The image is taken only when
    // there is a first page.
    f.fVis->AoVisualizar = [nome](TRelatorio &r) {
      if (r.PageCount() > 0)
        r.ImagemPagina(0, 96).save(QDir(vztest::ArtifactDir()).filePath(nome + u".png"_s));
      ExportarPDF(r, QDir(vztest::ArtifactDir()).filePath(nome + u".pdf"_s));
    };
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
    // One load serves the whole class, so a test that changed these rows would disturb the ones
    // after it.
    QVERIFY(f.Gravar(BaseListasProdutos()));
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void porFornecedor()
  {
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptProdutoFornecedor>(u"TrptProdutoFornecedor"_s);
    QVERIFY(t);
    QCOMPARE(t->edtFornecedor->text(), u"[0] TODOS"_s);
    GuardarLP(u"produtos_por_fornecedor"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    const QStringList campos{u"idProduto"_s, u"Fornecedor"_s};
    // Seven rows from six products, because PAO appears under both suppliers. This list has no
    // stock or status condition: VELHO, which is inactive, and GELO, which has no stock row, are
    // both in it.
    QCOMPARE(LinhasLP(t->zqMestre, campos), u"1:SEM FORNECEDOR|2:2 - FORN A|3:2 - FORN A|4:2 - FORN A|2:3 - FORN B|5:3 - FORN B|"
                                            "6:3 - FORN B"_s);
    const QStringList textos = f.fVis->chamadas.last().textos;
    QVERIFY(textos.contains(u"Produtos por Fornecedor"_s));
    QVERIFY(textos.contains(u"Cód. Produto"_s));
    // In the fixture CAFE has a stock of 1 and a purchase price of 10.
    QCOMPARE(DepoisDeLP(textos, u"CAFE"_s, 0), u"1"_s);
    QVERIFY2(textos.contains(u"10,00"_s), qPrintable(textos.join(u'|')));
    // Printing must leave no wait cursor behind and the cancel button usable again.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(t->BtnCancel->isEnabled());

    // The list offers "Todos" and the suppliers; one supplier, then "Todos" again.
    const QStringList ofertas = ApoioRelatoriosVendas::Escolher(t->btnFornecedor, u"Fornecedor"_s, u"FORN B"_s);
    // Person 4, OUTRA, is not marked as a supplier and must be missing from the offers.
    QCOMPARE(ofertas, (QStringList{u"Todos"_s, u"FORN A"_s, u"FORN B"_s}));
    QCOMPARE(t->edtFornecedor->text(), u"[3] FORN B"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // With one supplier chosen AGUA disappears, since it belongs to no supplier.
    QCOMPARE(LinhasLP(t->zqMestre, campos), u"2:3 - FORN B|5:3 - FORN B|6:3 - FORN B"_s);
    ApoioRelatoriosVendas::Escolher(t->btnFornecedor, u"Fornecedor"_s, u"Todos"_s);
    QCOMPARE(t->edtFornecedor->text(), u"[0] TODOS"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // Back to 1 product without supplier, 3 of FORN A and 3 of FORN B.
    QCOMPARE(t->zqMestre.RecordCount(), 7);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
  }

  void estoqueMinimo()
  {
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptProdutoEstoqueMinimo>(u"TrptProdutoEstoqueMinimo"_s);
    QVERIFY(t);
    QCOMPARE(t->IdFornecedor(), 0);
    QCOMPARE(t->edtFornecedor->text(), u"TODOS"_s);
    GuardarLP(u"produtos_estoque_minimo"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    // FaltaEstoque is the minimum less the stock: 10 - 4 = 6 for AGUA, 5 - 2 = 3 for PAO and 4 - 1
    // = 3 for CAFE. SUCO lacks nothing, VELHO is inactive, and GELO has no stock row and is not
    // listed.
    QCOMPARE(LinhasLP(t->zqMestre, {u"Produto"_s, u"Fornecedor"_s, u"FaltaEstoque"_s}),
             u"000000001 - AGUA:SEM FORNECEDOR:6|000000002 - PAO:FORN A:3|000000002 - PAO:FORN B:3|000000006 - CAFE:FORN B:3"_s);
    const QStringList textos = f.fVis->chamadas.last().textos;
    QVERIFY(textos.contains(u"Produtos abaixo do Estoque Mínimo"_s));
    // Index 2 is the third group, FORN B. The group without supplier prints the label as well and
    // so takes index 0.
    QCOMPARE(DepoisDeLP(textos, u"Telefone:"_s, 2), u"2222"_s);
    // Group totals: 6 × 2, 3 × 1.5, 3 × 1.5 + 3 × 10; then all of them.
    QCOMPARE(DepoisDeLP(textos, u"Total:"_s, 0), u"R$12,00"_s);
    QCOMPARE(DepoisDeLP(textos, u"Total:"_s, 1), u"R$4,50"_s);
    QCOMPARE(DepoisDeLP(textos, u"Total:"_s, 2), u"R$34,50"_s);
    QCOMPARE(DepoisDeLP(textos, u"Qtde:"_s, 2), u"2"_s);
    // 12 + 4.50 + 34.50 = 51. PAO's 4.50 is in it twice, once under each supplier, and the 4 below
    // likewise counts printed lines, not distinct products.
    QCOMPARE(DepoisDeLP(textos, u"Total Geral:"_s), u"R$51,00"_s);
    QCOMPARE(DepoisDeLP(textos, u"Qtde Total:"_s), u"4"_s);
    QVERIFY2(textos.contains(u"R$10,000"_s), qPrintable(textos.join(u'|')));

    const QStringList ofertas = ApoioRelatoriosVendas::Escolher(t->btnFornecedor, u"Fornecedor"_s, u"FORN B"_s);
    // Two offers here, against the three that the list by supplier gives for the same people.
    QCOMPARE(ofertas.size(), 2);
    QCOMPARE(t->edtFornecedor->text(), u"3 - FORN B"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(LinhasLP(t->zqMestre, {u"idProduto"_s}), u"2|6"_s);
    // With FORN B alone the overall total equals that group's own: 3 × 1.5 + 3 × 10.
    QCOMPARE(DepoisDeLP(f.fVis->chamadas.last().textos, u"Total Geral:"_s), u"R$34,50"_s);
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
  }

  // grupo and tabela are positions in the combo boxes, not database ids. Position 0 is the entry
  // that does not filter by group, or that keeps the products' own prices.
  void relacaoSimples_data()
  {
    QTest::addColumn<int>("grupo");
    QTest::addColumn<int>("tabela");
    QTest::addColumn<QString>("esperado");
    // All six products in order of name, inactive VELHO included. A product without a group shows
    // "-".
    QTest::newRow("own prices") << 0 << 0 << u"00000001 - AGUA:BEBIDAS:3|00000006 - CAFE:-:12|00000005 - GELO:-:1|"
                                             "00000002 - PAO:PADARIA:1|00000003 - SUCO:-:5|00000004 - VELHO:-:2"_s;
    // The table has a price for AGUA alone, so 3 becomes 1,5 there and the other five keep their
    // own price.
    QTest::newRow("a table, else own price") << 0 << 1 << u"00000001 - AGUA:BEBIDAS:1,5|00000006 - CAFE:-:12|00000005 - GELO:-:1|"
                                                          "00000002 - PAO:PADARIA:1|00000003 - SUCO:-:5|00000004 - VELHO:-:2"_s;
    QTest::newRow("one group") << 2 << 0 << u"00000002 - PAO:PADARIA:1"_s;
  }
  void relacaoSimples()
  {
    QFETCH(int, grupo);
    QFETCH(int, tabela);
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptRelacaoSimplesProduto>(u"TrptRelacaoSimplesProduto"_s);
    QVERIFY(t);
    QCOMPARE(t->cbTabelaPreco->itemText(0), u"- Padrão"_s);
    t->cbGrupo->setCurrentIndex(grupo);
    t->cbTabelaPreco->setCurrentIndex(tabela);
    // The data rows share one file name, so only the unfiltered one is kept as a picture and PDF.
    if (grupo == 0 && tabela == 0)
      GuardarLP(u"relacao_simples_produtos"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), 1);
    QString linhas = LinhasLP(t->zqMestre, {u"Produto"_s, u"Grupo"_s, u"valVenda"_s});
    // Evens out the decimals of the field text, so that 12.000 reads 12 and 1,500 reads 1,5. These
    // are plain text replacements over the whole line: a new fixture product with 500 in its code,
    // name or price would be altered too.
    linhas.replace(u".000"_s, QString()).replace(u"500"_s, u"5"_s);
    QTEST(linhas, "esperado");
    const QStringList textos = f.fVis->chamadas.last().textos;
    QVERIFY(textos.contains(u"Relação Simples de Produtos"_s));
    QCOMPARE(DepoisDeLP(textos, u"Qtde.:"_s), QString::number(t->zqMestre.RecordCount()));
    // The filter caption travels to the page through a field of zqAux, so it is checked in the
    // dataset first and then among the printed texts.
    QCOMPARE(t->zqAux.FieldByName(u"QRLabelFiltro"_s).AsString(), u"Grupo de Produto: "_s + t->cbGrupo->currentText());
    QVERIFY(textos.contains(t->zqAux.FieldByName(u"QRLabelFiltro"_s).AsString()));
    QCOMPARE(op->Chamadas(u"Mensagem"_s).size(), 0);
  }

  // Nothing to list: the warning, no preview, the screen stays with its filters.
  void vazio()
  {
    DialogosRoteiro::Guarda op;
    auto *t = f.Tela<TrptRelacaoSimplesProduto>(u"TrptRelacaoSimplesProduto"_s);
    // Position 3 is the group VAZIO, which the fixture creates without products.
    t->cbGrupo->setCurrentIndex(3);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY(f.fVis->chamadas.isEmpty());
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    QCOMPARE(op->Ultima().titulo, u"Aviso"_s);
    // The mask keeps the icon bits of the message box style, so the check does not depend on which
    // buttons are shown.
    QCOMPARE(op->Ultima().estilo & 0xF0, int(MB_ICONWARNING));
    QCOMPARE(t->cbGrupo->currentIndex(), 3);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The two screens word the failure differently: the first must not use the "Erro ao Imprimir"
  // prefix, while the second must begin with it and name its report.
  void conexaoPerdida()
  {
    f.ConexaoPerdida<TrptProdutoFornecedor>([](const DialogosRoteiro::Chamada &c) { QVERIFY(!c.texto.startsWith(u"Erro ao Imprimir"_s)); });
    f.ConexaoPerdida<TrptProdutoEstoqueMinimo>([](const DialogosRoteiro::Chamada &c) {
      QVERIFY2(c.texto.startsWith(u"Erro ao Imprimir Relatório Produtos abaixo do Estoque Mínimo."_s), qPrintable(c.texto));
    });
  }

  // The menu's entries open these screens, never stand-ins.
  void menu()
  {
    const QHash<QString, QString> entradas{{u"DezMelhoresClienteemPagamento1"_s, u"TrptDezMelhoresClientesContas"_s},
                                           {u"Percentual1"_s, u"TrptRecebimentoDiaAtrazado"_s},
                                           {u"PercentualdeVendasporVendedor1"_s, u"TrptVendasporVendedor"_s},
                                           {u"ProdutosporFornecedor1"_s, u"TrptProdutoFornecedor"_s},
                                           {u"RelaoSimplesdeProdutos1"_s, u"TrptRelacaoSimplesProduto"_s},
                                           {u"ProdutosbaixodoEstoqueMnimo1"_s, u"TrptProdutoEstoqueMinimo"_s}};
    // The comparison inside the loop runs only for entries that are found, so the count is what
    // catches one that was renamed or removed from the menu.
    int achadas = 0;
    for (const TItemMenu &i : ItensMenuPrincipal())
      if (entradas.contains(i.Nome)) {
        QCOMPARE(i.Alvo, entradas.value(i.Nome));
        ++achadas;
      }
    QCOMPARE(achadas, int(entradas.size()));
    DialogosRoteiro::Guarda op;
    // TrptClienteporContador is not among the entries above, so here it is checked by class name
    // alone.
    const QList<QPair<QString, const QMetaObject *>> telas{
        {u"TrptDezMelhoresClientesContas"_s, &TrptDezMelhoresClientesContas::staticMetaObject},
        {u"TrptRecebimentoDiaAtrazado"_s, &TrptRecebimentoDiaAtrazado::staticMetaObject},
        {u"TrptClienteporContador"_s, &TrptClienteporContador::staticMetaObject},
        {u"TrptVendasporVendedor"_s, &TrptVendasporVendedor::staticMetaObject},
        {u"TrptProdutoFornecedor"_s, &TrptProdutoFornecedor::staticMetaObject},
        {u"TrptRelacaoSimplesProduto"_s, &TrptRelacaoSimplesProduto::staticMetaObject},
        {u"TrptProdutoEstoqueMinimo"_s, &TrptProdutoEstoqueMinimo::staticMetaObject}};
    for (const auto &[classe, meta] : telas) {
      QVERIFY2(TelaRegistrada(classe), qPrintable(classe));
      QWidget *w = AbrirTela(classe);
      // Comparing meta-objects demands the exact class, where a cast would also accept a derived
      // one. The null check comes first because AbrirTela's result is used at once.
      QVERIFY2(w && w->metaObject() == meta, qPrintable(classe));
      // Each screen is closed and pending events are processed before the next one opens.
      w->close();
      ApoioTelas::Processar();
    }
  }
};
VZ_TEST(TestListasProdutos)

#include "tst_ListasProdutos.moc"
