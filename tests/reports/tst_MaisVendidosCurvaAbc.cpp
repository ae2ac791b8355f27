/*
 * Drives the best-seller list and the ABC curve of sales through their screens against a test
 * database, then checks the two class rules behind them with plain numbers. A typical case writes
 * its base rows, opens the screen, sets the filters and clicks a button, and then reads the
 * screen's data set, the recorded dialogs and the recorded print calls. The fixture f is created
 * once per test class, while its Abrir and Fechar bracket the single tests. The base rows are
 * dated to fit the period the screens propose, so most cases leave the dates alone.
 */
#include "ApoioRelatoriosVendasFinancas.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/screens/UrptCurvaAbcVenda.h"
#include "reports/screens/UrptDezMaisProdutosVendidos.h"

#include <QAreaSeries>
#include <QChart>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Products 1 to n sold in March 2026 by BRUNO (6), each item by ANA (5): product k sells 21 - k
// units of 2,00; one cancelled item and one open sale that must not count.
QStringList BaseMaisVendidos(int n = 20)
{
  // The cleaning statements go first, because the inserts below use fixed ids and rows left by an
  // earlier test would collide with them or add to the sums.
  QStringList s = relvf::Limpar();
  s << u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpVendedor, tpFuncionario) VALUES "
       "(5, 'ANA', 'N', 'S', 'S'), (6, 'BRUNO', 'N', 'S', 'S')"_s
    << u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'GERAL', 'P'), (2, 'MAO DE OBRA', 'S')"_s
    << u"INSERT INTO vendas (idVenda, idVendedor, status, dtVenda, hrVenda, vTotal) VALUES (1, 6, 'F', '2026-03-05', '10:00', 0), "
       "(2, 6, 'A', '2026-03-05', '11:00', 0), (3, 6, 'F', '2026-04-01', '00:00:01', 0)"_s;
  // Quantities fall as k rises, so the expected rank of a product equals its id. With n = 20
  // product 1 sells 20 units for 40, product 20 sells 1 unit for 2, and the quantities add up to
  // 210. Keep n at 20 or below, since product 21 would sell 0 units.
  for (int k = 1; k <= n; ++k) {
    s << u"INSERT INTO produtos (idProduto, nome, un, status, idgrupoProduto, valAquisicao, tpOpcional) VALUES "
         "(%1, 'PROD%1', 'UN', 'A', 1, 1, 'N')"_s.arg(k);
    // One arg call fills every %1, so k serves as item id, product id and name. The item's seller
    // is 5 while the sale's seller is 6; the test of the commission modes depends on that
    // difference.
    s << u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, qtde, valUn, vTotal, vAquisicao, idVendedor, cancelado) "
         "VALUES (1, %1, %1, 'PROD%1', 'UN', %2, 2, %3, 1, 5, 'N')"_s.arg(k).arg(21 - k).arg(2 * (21 - k));
  }
  // Each of these rows carries 50 units of product 1, so a single one slipping through would lift
  // it from 20 to 70. Item 100 is the cancelled one, sale 2 is the open one, and sale 3 falls one
  // second after midnight on 1 April, just past the end of the period.
  s << u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, qtde, valUn, vTotal, idVendedor, cancelado) VALUES "
       "(1, 100, 1, 'PROD1', 50, 2, 100, 5, 'S'), (2, 1, 1, 'PROD1', 50, 2, 100, 5, 'N'), (3, 1, 1, 'PROD1', 50, 2, 100, 5, 'N')"_s;
  return s;
}

} // namespace

// The best-seller list: classes by position, the limit, the seller by commission mode, shares of a
// zero total, the search over the listed products, the printed list and the chart.
class TestMaisVendidos : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptDezMaisProdutosVendidos *Abrir() { return f.Tela<TrptDezMaisProdutosVendidos>(u"TrptDezMaisProdutosVendidos"_s); }
  // Reads the class of a line from the band that is above zero: 0 for CurvaA, 1 for CurvaB, and 2
  // for whatever is left, so a line without any band also reads as 2. The walk leaves the cursor
  // at the end, and a caller has to move it before reading a particular line.
  static QList<int> Classes(TDataSet &d)
  {
    QList<int> l;
    for (d.First(); !d.Eof(); d.Next())
      l << (d.FieldByName(u"CurvaA"_s).AsFloat() > 0 ? 0 : d.FieldByName(u"CurvaB"_s).AsFloat() > 0 ? 1 : 2);
    return l;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  // Qt Test calls init and cleanup around each test function and around each row of a data-driven
  // one, so a row works between its own Abrir and Fechar.
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  // 20 products: positions 1-4 class A (4/20 = 0,2), 5-10 B (10/20 = 0,5), 11-20 C, each band as
  // high as the largest value; cancelled items, open sales and other months left out.
  void classesPorPosicao()
  {
    QVERIFY(f.Gravar(BaseMaisVendidos()));
    // The guard stands before the screen is opened, so a dialog raised while opening is recorded
    // too.
    DialogosRoteiro::Guarda op;
    TrptDezMaisProdutosVendidos *t = Abrir();
    QVERIFY(t);
    // The untouched screen must propose the whole of March 2026 and a limit of 20. The click below
    // relies on these defaults, as no filter is set before it.
    QCOMPARE(t->dpInicio->Date(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QCOMPARE(t->dpFim->Date().date(), QDate(2026, 3, 31));
    QCOMPARE(t->SpinEdit1->value(), 20);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    // No dialog may have appeared. The message asks for the last dialog only when there is one, so
    // building it cannot read from an empty record.
    QVERIFY2(op->Chamadas().isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    TDataSet &d = t->cdsProdutos;
    QCOMPARE(d.RecordCount(), 20);
    QList<int> esperado;
    for (int k = 1; k <= 20; ++k)
      esperado << (k <= 4 ? 0 : k <= 10 ? 1 : 2);
    QCOMPARE(Classes(d), esperado);
    // Classes has walked to the end, so First is needed to get back to product 1.
    d.First();
    QCOMPARE(d.FieldByName(u"idProduto"_s).AsInteger(), 1);
    QCOMPARE(d.FieldByName(u"Qtde"_s).AsFloat(), 20.0);
    QCOMPARE(d.FieldByName(u"CurvaA"_s).AsFloat(), 20.0);
    // 20 / 210 = 9,5238 %
    QCOMPARE(d.FieldByName(u"pSimples"_s).AsFloat(), 9.52);
    // The last line sold 1 unit, yet its CurvaC is 20: the band takes the height of the largest
    // quantity, not of its own line. The running share has to close on 100, even though a single
    // share is rounded to two places.
    d.Last();
    QCOMPARE(d.FieldByName(u"CurvaC"_s).AsFloat(), 20.0);
    QCOMPARE(d.FieldByName(u"pAcumulado"_s).AsFloat(), 100.0);
    QCOMPARE(d.FieldByName(u"Index"_s).AsInteger(), 20);
    QVERIFY(t->TituloGrafico().startsWith(u"Top "_s));
    QVERIFY(t->TituloGrafico().endsWith(u" produtos mais vendidos"_s));
    // Four series are expected, with Dados as the last one, so adding a series or changing their
    // order breaks this check.
    QCOMPARE(t->DBChart1->chart()->series().size(), 4);
    QCOMPARE(t->DBChart1->chart()->series().last()->name(), u"Dados"_s);
    f.fTelas.Foto(u"mais_vendidos_planilha"_s);
    t->pcPrincipal->setCurrentIndex(1);
    f.fTelas.Foto(u"mais_vendidos_grafico"_s);
    // Back to the list, because btnImprimir prints the tab in view: the list here, the chart
    // further down.
    t->pcPrincipal->setCurrentIndex(0);

    // The answer is set before the click, since the question is asked while the click is still
    // being handled.
    op->Responder(IDYES);
    const QStringList textos = relvf::Imprimir(f, t->btnImprimir, u"relatorio_mais_vendidos"_s);
    QCOMPARE(op->Ultima().texto, u"Deseja Imprimir a planilha?"_s);
    QVERIFY(textos.contains(u"Dez Mais Produtos Vendidos"_s));
    QVERIFY(textos.contains(u"PERIODO DE: 01/03/2026 a 31/03/2026"_s));
    QVERIFY(textos.contains(u"PROD20"_s));
    // The text that follows PROD1 on the page is its quantity, 20 units, printed with a decimal
    // comma and two places.
    QCOMPARE(relvf::Apos(textos, u"PROD1"_s), u"20,00"_s);

    // The chart tab prints the chart as a one-page picture.
    t->pcPrincipal->setCurrentIndex(1);
    op->Responder(IDYES);
    // The list printed above has already been recorded, so the chart is counted from here: one
    // more call after a yes, and still the same number after a no.
    const qsizetype antes = f.fVis->chamadas.size();
    QTest::mouseClick(t->btnImprimir, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Deseja salvar o Gráfico em PDF?"_s);
    QCOMPARE(f.fVis->chamadas.size(), antes + 1);
    QCOMPARE(f.fVis->chamadas.last().paginas, 1);
    op->Responder(IDNO);
    QTest::mouseClick(t->btnImprimir, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), antes + 1);
  }

  // A limit of 0 lifts the limit and brings back all 20 products. The titulo column holds just the
  // beginning of the title, as the test compares it with startsWith.
  void limite_data()
  {
    QTest::addColumn<int>("qtde");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("0 lists all") << 0 << 20 << u"Todos os Produtos"_s;
    QTest::newRow("3") << 3 << 3 << u"Top "_s;
  }
  void limite()
  {
    QFETCH(int, qtde);
    QVERIFY(f.Gravar(BaseMaisVendidos()));
    DialogosRoteiro::Guarda op;
    TrptDezMaisProdutosVendidos *t = Abrir();
    t->SpinEdit1->setValue(qtde);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    // QTEST compares with the named column of the current row, so linhas needs no QFETCH.
    QTEST(t->cdsProdutos.RecordCount(), "linhas");
    QFETCH(QString, titulo);
    QVERIFY2(t->TituloGrafico().startsWith(titulo), qPrintable(t->TituloGrafico()));
  }

  // "1" and "2" filter on the item's seller, anything else on the sale's.
  void vendedorPorModo_data() { f.LinhasModoComissao(1); }
  // Both items belong to ANA and their sale to BRUNO. Whichever mode is set, one of the two names
  // must find 2 products and the other none, so a filter on the wrong seller shows up in both
  // counts.
  void vendedorPorModo()
  {
    QFETCH(QString, valor);
    QFETCH(bool, doItem);
    QVERIFY(f.Gravar(BaseMaisVendidos(2)));
    // The mode is stored before the screen opens, so it is in place whether it is read on opening
    // or on filtering.
    f.Config(u"TipoComissao"_s, valor);
    DialogosRoteiro::Guarda op;
    TrptDezMaisProdutosVendidos *t = Abrir();
    t->edtVendedor->setText(u"[5] ANA"_s);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    QCOMPARE(t->cdsProdutos.RecordCount(), doItem ? 2 : 0);
    t->edtVendedor->setText(u"[6] BRUNO"_s);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    QCOMPARE(t->cdsProdutos.RecordCount(), doItem ? 0 : 2);
  }

  // A period whose measure totals 0 gives 0 % on every line.
  void totalZero()
  {
    // The UPDATE is appended after the inserts and clears the values alone. The quantities stay at
    // 20, 19 and 18, so a ranking by quantity would still have a total of 57.
    QVERIFY(f.Gravar(BaseMaisVendidos(3) + QStringList{u"UPDATE itens_vendas SET vTotal = 0"_s}));
    DialogosRoteiro::Guarda op;
    TrptDezMaisProdutosVendidos *t = Abrir();
    // Index 2 switches the measure to the sale value, which is the one that totals 0 here.
    t->rgTipo->SetItemIndex(2);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    TDataSet &d = t->cdsProdutos;
    QCOMPARE(d.RecordCount(), 3);
    // The measure still arrives in the field Qtde; its label tells which one it is.
    QCOMPARE(d.FieldDefLabel(u"Qtde"_s), u"V. Venda"_s);
    for (d.First(); !d.Eof(); d.Next()) {
      QCOMPARE(d.FieldByName(u"pSimples"_s).AsFloat(), 0.0);
      QCOMPARE(d.FieldByName(u"pAcumulado"_s).AsFloat(), 0.0);
    }
  }

  // The search offers only the listed products and moves to the one chosen; before any list it
  // opens nothing.
  void buscar()
  {
    QVERIFY(f.Gravar(BaseMaisVendidos(6)));
    DialogosRoteiro::Guarda op;
    TrptDezMaisProdutosVendidos *t = Abrir();
    bool abriu = false;
    // The timer is set before the call, because a modal window would hold the test in its own
    // event loop. If one opened, the timer would fire there, note it and close it; otherwise it
    // fires in Processar and finds nothing.
    QTimer::singleShot(0, t, [&abriu] {
      if (auto *l = QApplication::activeModalWidget()) {
        abriu = true;
        l->close();
      }
    });
    t->btnBuscarClick();
    ApoioTelas::Processar();
    QVERIFY(!abriu);
    t->SpinEdit1->setValue(3);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    // The ids of the listed products, in list order and separated by commas, are what limits the
    // search below.
    QCOMPARE(t->sIdProdutos, u"1, 2, 3"_s);
    QStringList ofertas;
    // Plays the user inside the search window: it collects the ids on offer, puts the cursor on
    // product 3 and accepts. If another kind of window is active it returns early, and ofertas
    // stays empty.
    QTimer::singleShot(0, t, [&ofertas] {
      auto *l = qobject_cast<TlstAuxiliar *>(QApplication::activeModalWidget());
      if (!l)
        return;
      TDataSet &ds = *l->zrqAuxiliar;
      for (ds.First(); !ds.Eof(); ds.Next())
        ofertas << ds.FieldByName(u"Id. Produto"_s).AsString();
      ds.Locate(u"Id. Produto"_s, u"3"_s);
      l->accept();
    });
    // The key is sent to the grid, and keyClick comes back after the search has closed, so the
    // checks below already see the chosen product.
    t->cxGrid1->setFocus();
    QTest::keyClick(t->cxGrid1, Qt::Key_F3);
    QCOMPARE(ofertas, (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(t->cdsProdutos.FieldByName(u"idProduto"_s).AsInteger(), 3);
  }

  // The member pointer tells the shared helper which button of this screen to use.
  void conexaoPerdida() { relvf::ConexaoPerdidaTela(f, &TrptDezMaisProdutosVendidos::btnFiltrar); }
};
VZ_TEST(TestMaisVendidos)

namespace {

// Sales of March 2026 by product: totals as given, cost 1,00 a unit.
QStringList BaseCurvaAbc(const QList<int> &totais)
{
  QStringList s = relvf::Limpar();
  s << u"INSERT INTO pessoas (idPessoa, razaoSocial, tpCliente, tpVendedor, tpFuncionario) VALUES (6, 'BRUNO', 'N', 'S', 'S')"_s
    << u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'GERAL', 'P'), (2, 'OUTRO', 'P')"_s
    << u"INSERT INTO vendas (idVenda, idVendedor, status, dtVenda, hrVenda, vTotal) VALUES (1, 6, 'F', '2026-03-05', '10:00', 0)"_s;
  // One unit of each product is sold, so the unit price and the item total are the same number.
  // {80, 15, 5} adds up to 100, which makes each total its own share in per cent. Give the totals
  // largest first, so that the product number matches the rank.
  for (int k = 1; k <= totais.size(); ++k) {
    s << u"INSERT INTO produtos (idProduto, nome, un, status, idgrupoProduto, tpOpcional) VALUES (%1, 'PROD%1', 'UN', 'A', 1, 'N')"_s.arg(k);
    s << u"INSERT INTO itens_vendas (idVenda, idItem, idProduto, nome, un, qtde, valUn, vTotal, vAquisicao, cancelado) "
         "VALUES (1, %1, %1, 'PROD%1', 'UN', 1, %2, %2, 1, 'N')"_s.arg(k).arg(totais.at(k - 1));
  }
  return s;
}

} // namespace

// The ABC curve of sales: classes by running share with its exact limits, a single product, the
// line colours, the filters and a lost connection.
class TestCurvaAbcVenda : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptCurvaABCVenda *Abrir() { return f.Tela<TrptCurvaABCVenda>(u"TrptCurvaABCVenda"_s); }
  // Here the class is one number in the field tipo, 0, 1 or 2, returned in line order, so a change
  // in sorting also shows in the comparison.
  static QList<int> Classes(TDataSet &d)
  {
    QList<int> l;
    for (d.First(); !d.Eof(); d.Next())
      l << int(d.FieldByName(u"tipo"_s).AsInteger());
    return l;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  // Both limits belong to the better class: 80 is still A, 80 + 15 = 95 is still B, and the 5 that
  // close on 100 are C. With {81, 14, 5} the first product passes 80 at once, so no line is A. A
  // single product holding 100 % is the exception and counts as A.
  void classes_data()
  {
    QTest::addColumn<QList<int>>("totais");
    QTest::addColumn<QList<int>>("classes");
    QTest::newRow("exactly 80 and 95") << QList<int>{80, 15, 5} << QList<int>{0, 1, 2};
    QTest::newRow("one product holds 100 %") << QList<int>{50} << QList<int>{0};
    QTest::newRow("over 80 at once") << QList<int>{81, 14, 5} << QList<int>{1, 1, 2};
  }
  void classes()
  {
    QFETCH(QList<int>, totais);
    QVERIFY(f.Gravar(BaseCurvaAbc(totais)));
    DialogosRoteiro::Guarda op;
    TrptCurvaABCVenda *t = Abrir();
    // Printing fills fdmMestre, so the report has to run before the classes are read. If no text
    // came out, the last dialog is shown as the reason.
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint);
    QVERIFY2(!textos.isEmpty(), qPrintable(op->Chamadas().isEmpty() ? QString() : op->Ultima().texto));
    QTEST(Classes(t->fdmMestre), "classes");
  }

  // Each line in its class's colour; the summary counts the lines and sums the columns.
  void relatorio()
  {
    QVERIFY(f.Gravar(BaseCurvaAbc({80, 15, 5})));
    DialogosRoteiro::Guarda op;
    TrptCurvaABCVenda *t = Abrir();
    QCOMPARE(t->edtPessoas->text(), u"TODOS"_s);
    QCOMPARE(t->cbGrupoProduto->currentText(), u"- Todos"_s);
    // Three entries: the one for all groups and the two groups of the base rows.
    QCOMPARE(t->cbGrupoProduto->count(), 3);
    f.fTelas.Foto(u"curva_abc_venda_filtro"_s);
    const QStringList textos = relvf::Imprimir(f, t->BtnPrint, u"relatorio_curva_abc_venda"_s);
    // The classes A, B and C of the shares 80, 15 and 5 show as light green, light yellow and
    // light red.
    QCOMPARE(ApoioRelatoriosVendas::FundoDe(t->QuickRep, u"PROD1"_s), QColor(128, 255, 128));
    QCOMPARE(ApoioRelatoriosVendas::FundoDe(t->QuickRep, u"PROD2"_s), QColor(255, 255, 128));
    QCOMPARE(ApoioRelatoriosVendas::FundoDe(t->QuickRep, u"PROD3"_s), QColor(255, 128, 128));
    QCOMPARE(relvf::Apos(textos, u"Qtde Itens"_s), u"3"_s);
    QVERIFY(textos.contains(u"100,00"_s));
    QVERIFY(textos.contains(u"Periodo de:01/03/2026 00:00:00 a 31/03/2026 23:59:59:"_s));
  }

  // The group and the seller narrow the list and name themselves in the filter line.
  void filtros()
  {
    // Moves PROD2 to the second group after the inserts have run, so that group has exactly one
    // product to list.
    QVERIFY(f.Gravar(BaseCurvaAbc({80, 15, 5}) + QStringList{u"UPDATE produtos SET idgrupoProduto = 2 WHERE idProduto = 2"_s}));
    DialogosRoteiro::Guarda op;
    TrptCurvaABCVenda *t = Abrir();
    // The group is looked up by the end of its text, so the test does not depend on what stands
    // before the name.
    t->cbGrupoProduto->SetItemIndex(t->cbGrupoProduto->findText(u"OUTRO"_s, Qt::MatchEndsWith));
    QStringList textos = relvf::Imprimir(f, t->BtnPrint);
    QCOMPARE(t->fdmMestre.RecordCount(), 1);
    QVERIFY(textos.contains(t->cbGrupoProduto->currentText() + u" Periodo de:01/03/2026 00:00:00 a 31/03/2026 23:59:59:"_s));
    // The group goes back to the entry for all, so from here on the seller alone narrows the list.
    // No sale belongs to seller 7: a message must come and no print call may be added.
    t->cbGrupoProduto->SetItemIndex(0);
    t->edtPessoas->setText(u"[7] OUTRO"_s);
    const qsizetype antes = f.fVis->chamadas.size();
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(f.fVis->chamadas.size(), antes);
    QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
    t->edtPessoas->setText(u"[6] BRUNO"_s);
    textos = relvf::Imprimir(f, t->BtnPrint);
    QCOMPARE(t->fdmMestre.RecordCount(), 3);
  }

  // On this screen the lost connection is reported under the report's own message. The check uses
  // contains, as the dialog may hold further text.
  void conexaoPerdida()
  {
    f.ConexaoPerdida<TrptCurvaABCVenda>([](const DialogosRoteiro::Chamada &c) {
      QVERIFY(c.texto.contains(u"Erro ao Imprimir Relatório Curva ABC da Venda."_s));
    });
  }
};
VZ_TEST(TestCurvaAbcVenda)

// The class rules alone: by position among n, and by share and running share.
class TestClassesAbc : public QObject
{
  Q_OBJECT

private slots:
  void porPosicao()
  {
    // The class number is added to the letter A, so 0, 1 and 2 become A, B and C; 20 positions
    // give 4, 6 and 10 of them.
    QString classes;
    for (int k = 1; k <= 20; ++k)
      classes += QChar(u'A' + uRelatoriosVendas::ClassePorPosicao(k, 20));
    QCOMPARE(classes, QStringLiteral("AAAABBBBBBCCCCCCCCCC"));
  }
  // The shares are kept as text and go through Currency::Parse, so 80.0001 is not passed through a
  // double on its way. The last row has a running share of 100, like the C row above it, and
  // becomes A because the product's own share is 100 too.
  void porParticipacao_data()
  {
    QTest::addColumn<QString>("parte");
    QTest::addColumn<QString>("acumulado");
    QTest::addColumn<int>("classe");
    QTest::newRow("80 exactly: A") << "30" << "80.0000" << 0;
    QTest::newRow("just past 80: B") << "0.0001" << "80.0001" << 1;
    QTest::newRow("95: B") << "15" << "95" << 1;
    QTest::newRow("past 95: C") << "5" << "100" << 2;
    QTest::newRow("one product holds all: A") << "100" << "100" << 0;
  }
  void porParticipacao()
  {
    QFETCH(QString, parte);
    QFETCH(QString, acumulado);
    QFETCH(int, classe);
    QCOMPARE(uRelatoriosVendas::ClasseCurvaAbc(Currency::Parse(parte), Currency::Parse(acumulado)), classe);
    // A share of a zero total is 0 instead of a division by zero. The check does not depend on the
    // row and simply runs with each.
    QCOMPARE(uRelatoriosVendas::Percentual(Currency::FromInt(1), Currency()), Currency());
  }
};
VZ_TEST(TestClassesAbc)

#include "tst_MaisVendidosCurvaAbc.moc"
