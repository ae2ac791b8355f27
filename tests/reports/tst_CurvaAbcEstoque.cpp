/*
 * Seeds a small stock database and drives the ABC curve screen through its filter, clear, location
 * and print controls. The seed is written once for the class, while the fixture is opened and
 * closed around each test run. Abrir sets the March period, a test then sets its filters, and
 * Curva turns the resulting dataset into one string to compare with the expected rows. Printing is
 * checked through the calls recorded in f.Vis, and messages through the last dialog held by the
 * dialog script.
 */
#include "ApoioRelatoriosProdutos.h"
#include "core/Dialogos.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptCurvaAbcEstoque.h"

#include <QChart>
#include <QPieSeries>

using namespace Qt::StringLiterals;

namespace {

// March 2026, location 1: quantities 50, 30, 15, 5 and 0 (a total of 100); F only left (negative),
// G is a service, H inactive.
const QStringList kBaseCurva{
    u"DELETE FROM itens_composicao"_s, u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s, u"DELETE FROM produtos"_s,
    u"DELETE FROM grupo_produtos"_s, u"DELETE FROM estoque"_s, u"DELETE FROM configuracoes WHERE grupo = 'ESTOQUE'"_s,
    u"INSERT INTO estoque (idEstoque, descricao, status) VALUES (1, 'LOJA', 'A'), (2, 'DEPOSITO', 'A')"_s,
    u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'MERCEARIA', 'P'), (2, 'SERVICOS', 'S')"_s,
    u"INSERT INTO produtos (idProduto, nome, idgrupoProduto, status, tpManufatura, valAquisicao, valVenda) VALUES "
    "(1, 'A', 1, 'A', 'T', 1, 2), (2, 'B', 1, 'A', 'T', 10, 3), (3, 'C', 1, 'A', 'T', 2, 10), (4, 'D', 1, 'A', 'T', 1, 1), "
    "(5, 'E', 1, 'A', 'T', 1, 1), (6, 'F', 1, 'A', 'T', 1, 1), (7, 'G', 2, 'A', 'T', 1, 1), (8, 'H', 1, 'I', 'T', 1, 1)"_s,
    u"INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, hrMovimentacao, dtEmissao) VALUES "
    "(1, 'E', 'E', '2026-03-02', '08:00:00', '2026-03-02'), (2, 'E', 'S', '2026-03-31', '18:00:00', '2026-03-31'), "
    "(3, 'E', 'E', '2026-04-01', '08:00:00', '2026-04-01')"_s,
    u"INSERT INTO itens (idMovimentacao, idItem, idEstoque, idProduto, qtde, cancelado) VALUES "
    "(1, 1, 1, 1, 50, 'N'), (1, 2, 1, 2, 30, 'N'), (1, 3, 1, 3, 15, 'N'), (1, 4, 1, 4, 5, 'N'), (1, 5, 1, 7, 90, 'N'), "
    "(1, 6, 1, 8, 90, 'N'), (2, 1, 1, 6, 5, 'N'), (3, 1, 1, 5, 99, 'N')"_s};

// Writes each row as five fields joined by colons, with rows joined by bars: id, name, value,
// share, running share. An empty dataset gives an empty string.
QString Curva(TDataSet &d)
{
  QStringList l;
  for (int r = 0; r < d.RecordCount(); ++r) {
    QStringList v;
    // From the third column on, values pass through QString::number, which drops trailing zeros,
    // so a share of 98.70 must be expected as 98.7.
    for (int c = 0; c < 5; ++c)
      v << (c >= 2 ? QString::number(d.ValueAt(r, c).toDouble()) : d.ValueAt(r, c).toString());
    l << v.join(u':');
  }
  return l.join(u'|');
}

} // namespace

// ABC curve of stock: the products ranked by what they moved, with shares and running shares.
class TestCurvaAbcEstoque : public QObject
{
  Q_OBJECT
  vzprodutos::TFixtura f;

  // Both ends of the period matter to the seed. The exit on 31 March at 18:00 must count, as it
  // takes F to -5 and so off the list; without it F would be listed with 0. The entry of 99 on 1
  // April must stay out, which keeps E at 0.
  TrptCurvaAbcEstoque *Abrir()
  {
    auto *t = qobject_cast<TrptCurvaAbcEstoque *>(AbrirTela(u"TrptCurvaAbcEstoque"_s));
    ApoioTelas::Processar();
    t->dpInicio->SetDate(QDateTime(QDate(2026, 3, 1), QTime()));
    t->dpFim->SetDate(QDateTime(QDate(2026, 3, 31), QTime()));
    return t;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar(kBaseCurva);
  }
  void cleanupTestCase()
  {
    f.Destruir();
  }
  // Qt Test runs this before every data row as well as every plain test, so the counts of recorded
  // calls start afresh each time.
  void init() { f.Abrir(); }
  void cleanup() { f.Fechar(); }

  void curva_data()
  {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("esperado");
    // A limit of 0 means no limit: every product is listed and no Outros row is added.
    QTest::newRow("all: no Outros, closes at 100") << 0 << 0 << u"Todos os Produtos"_s
                                                   << u"1:A:50:50:50|2:B:30:30:80|3:C:15:15:95|4:D:5:5:100|5:E:0:0:100"_s;
    // Outros carries id 0 and gathers what the limit leaves out, here D with 5 and E with 0.
    QTest::newRow("three of five and Outros") << 3 << 0 << u"Top Tres produtos do estoque"_s
                                              << u"1:A:50:50:50|2:B:30:30:80|3:C:15:15:95|0:Outros:5:5:100"_s;
    // 300, 50, 30, 5 and 0 of 385: shares kept to four places, shown to two.
    QTest::newRow("cost value ranks by value") << 0 << 1 << u"Todos os Produtos"_s
                                               << u"2:B:300:77.92:77.92|1:A:50:12.99:90.91|3:C:30:7.79:98.7|4:D:5:1.3:100|5:E:0:0:100"_s;
    // Quantity times valVenda gives 150, 100, 90, 5 and 0, a total of 345. The running share isn't
    // the sum of the rounded shares: 43.48 + 28.99 would be 72.47, but 250 of 345 is 72.46.
    QTest::newRow("sale value, Outros even when nothing is left") << 5 << 2 << u"Top Cinco produtos do estoque"_s
        << u"3:C:150:43.48:43.48|1:A:100:28.99:72.46|2:B:90:26.09:98.55|4:D:5:1.45:100|5:E:0:0:100|0:Outros:0:0:100"_s;
    // The limit exceeds the five products, yet the Outros row still appears, because any limit but
    // 0 brings it.
    QTest::newRow("ten") << 10 << 0 << u"Top Dez produtos do estoque"_s
                         << u"1:A:50:50:50|2:B:30:30:80|3:C:15:15:95|4:D:5:5:100|5:E:0:0:100|0:Outros:0:0:100"_s;
  }
  void curva()
  {
    QFETCH(int, n);
    QFETCH(int, tipo);
    DialogosRoteiro::Guarda op;
    TrptCurvaAbcEstoque *t = Abrir();
    QVERIFY(t);
    t->SpinEdit1->setValue(n);
    t->rgTipo->SetItemIndex(tipo);
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    QTEST(Curva(t->cdsProdutos), "esperado");
    QTEST(t->Chart1->chart()->title(), "titulo");
    // The value column takes its label from the chosen rgTipo option, so the label changes with
    // the measure.
    QCOMPARE(t->cdsProdutos.FieldDefLabel(u"Qtde"_s), t->rgTipo->GetItems().value(tipo));
    // One slice per row, counting Outros and the products with a zero value.
    QCOMPARE(t->Series1->count(), t->cdsProdutos.RecordCount());
    if (n == 3) {
      // "Limpar" keeps the filters and computes again.
      QTest::mouseClick(t->btnLimpar, Qt::LeftButton);
      QCOMPARE(t->SpinEdit1->value(), 3);
      QTEST(Curva(t->cdsProdutos), "esperado");
      vzprodutos::GuardarPaginas(*f.Vis, u"curva_abc_estoque"_s);
      QTest::mouseClick(t->btnImprimir, Qt::LeftButton);
      // If a message came up instead of the report, its text is shown as the reason for the
      // failure.
      QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
      const QStringList textos = f.Vis->chamadas.first().textos;
      // "Qtde. 4" counts the printed rows: the three products and Outros.
      QVERIFY2(textos.contains(u"Curva ABC do estoque"_s) && textos.contains(u"Outros"_s) && textos.contains(u"Qtde. 4"_s) &&
                   textos.contains(u"% Acumulado"_s) && textos.contains(u"Quant."_s),
               qPrintable(textos.join(u'|')));
      t->parentWidget()->showMaximized();
      f.Telas.Foto(u"curva_abc_estoque_tela"_s);
    }
    t->close();
  }

  // The default ten at creation; a location limits the sums: with nothing moved there every share is 0.
  void localSemMovimento()
  {
    DialogosRoteiro::Guarda op;
    TrptCurvaAbcEstoque *t = Abrir();
    QCOMPARE(t->SpinEdit1->value(), 10);
    // The search must occur in the id and in the description.
    const QStringList vistas = vzprodutos::EscolherNaLista(this, t->btnClentes, 0, u"2"_s);
    QCOMPARE(vistas, QStringList{});
    QCOMPARE(t->edtLocalEstocagem->text(), u"TODOS"_s);
    vzprodutos::EscolherNaLista(this, t->btnClentes, 0);
    // There is no click on the filter button after this choice, so the rows checked below must
    // already follow the new location.
    QCOMPARE(t->edtLocalEstocagem->text(), u"[2] DEPOSITO"_s);
    // F left only in location 1: here it stays at 0 and is listed.
    QCOMPARE(Curva(t->cdsProdutos), u"1:A:0:0:0|2:B:0:0:0|3:C:0:0:0|4:D:0:0:0|5:E:0:0:0|6:F:0:0:0|0:Outros:0:0:0"_s);
    t->close();
  }

  // The chart prints after the question, as a page of its own; an empty grid has nothing to print.
  void imprimirGraficoESemDados()
  {
    DialogosRoteiro::Guarda op;
    TrptCurvaAbcEstoque *t = Abrir();
    QTest::mouseClick(t->btnFiltrar, Qt::LeftButton);
    t->PageControl1->setCurrentWidget(t->tsGrafico);
    // The answer has to be set before the click, since the question is raised and answered while
    // the click is being handled.
    op->Responder(IDNO);
    QTest::mouseClick(t->btnImprimir, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Deseja Imprimir o Gráfico"_s);
    QCOMPARE(op->Ultima().titulo, u"Curva ABC do estoque"_s);
    QCOMPARE(f.Vis->chamadas.size(), 0);
    op->Responder(IDYES);
    vzprodutos::GuardarPaginas(*f.Vis, u"curva_abc_estoque_grafico"_s);
    QTest::mouseClick(t->btnImprimir, Qt::LeftButton);
    QCOMPARE(f.Vis->chamadas.size(), 1);
    QCOMPARE(f.Vis->chamadas.first().paginas, 1);
    // Printing follows the current page, so the grid has to be in front again to reach its own
    // empty-data message.
    t->PageControl1->setCurrentWidget(t->tsPlanilha);
    // Each pass removes the first row, so the loop ends once the dataset is empty, Outros
    // included.
    while (!t->cdsProdutos.IsEmpty()) {
      t->cdsProdutos.First();
      t->cdsProdutos.Delete();
    }
    QTest::mouseClick(t->btnImprimir, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, u"Não Existe dados para Impressão"_s);
    // This title has a capital E in Estoque, unlike the one on the chart question, so the two
    // can't share one expected text.
    QCOMPARE(op->Ultima().titulo, u"Curva ABC do Estoque"_s);
    // Still the single call from the chart: the message took the place of a second preview.
    QCOMPARE(f.Vis->chamadas.size(), 1);
    t->close();
  }
};
VZ_TEST(TestCurvaAbcEstoque)

#include "tst_CurvaAbcEstoque.moc"
