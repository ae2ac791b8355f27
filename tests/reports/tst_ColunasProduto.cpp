/*
 * Checks two product reports that share a column layout, stock per location and prices per
 * product, where the boxes checked in a list become columns. The base rows are handed to the
 * fixture once, when it is created, so tests must leave them unchanged; the one setting that a
 * test adds is removed in cleanup. A test opens a screen, checks boxes and prints, then compares
 * the visible headings from Cabecalhos, the rows from Colunas and the texts of the preview.
 */
#include "ApoioRelatoriosProdutos.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/screens/UrptEstoquePorLocal.h"
#include "reports/screens/UrptPrecosPorProduto.h"

using namespace Qt::StringLiterals;

namespace {

// Nine active locations (2 and 3 share a name, 4 has a quote), one inactive. Product 2 is made in
// the house; 3 is a service that is still consumed.
const QStringList kBaseColunas{
    u"DELETE FROM itens_composicao"_s, u"DELETE FROM itens"_s, u"DELETE FROM movimentacao"_s, u"DELETE FROM precos"_s,
    u"DELETE FROM produtos"_s, u"DELETE FROM grupo_produtos"_s, u"DELETE FROM estoque"_s, u"DELETE FROM tabela_precos"_s,
    u"DELETE FROM configuracoes WHERE grupo = 'ESTOQUE'"_s,
    u"INSERT INTO estoque (idEstoque, descricao, status) VALUES (1, 'Loja Centro', 'A'), (2, 'DEPOSITO', 'A'), (3, 'DEPOSITO', 'A'), "
    "(4, 'O''Brien', 'A'), (5, 'E5', 'A'), (6, 'E6', 'A'), (7, 'E7', 'A'), (8, 'E8', 'A'), (9, 'E9', 'A'), (10, 'VELHO', 'I')"_s,
    u"INSERT INTO tabela_precos (idTabelaPreco, nome, status) VALUES (1, 'VAREJO', 'A'), (2, 'ATACADO ESPECIAL', 'A'), (3, 'VAREJO', 'A'), "
    "(4, 'ANTIGA', 'I')"_s,
    u"INSERT INTO grupo_produtos (idgrupoProduto, descricao, tipo) VALUES (1, 'BEBIDAS', 'P'), (2, 'SERVICOS', 'S')"_s,
    u"INSERT INTO produtos (idProduto, nome, idgrupoProduto, status, tpManufatura, valVenda) VALUES "
    "(1, 'AGUA', 1, 'A', 'T', 2), (2, 'PAO', 1, 'A', 'P', 3), (3, 'ENTREGA', 2, 'I', 'T', 5)"_s,
    u"INSERT INTO precos (idTabelaPreco, idProduto, valVenda, qtde) VALUES (1, 1, 1.5, 0), (2, 1, 1.2, 0), (2, 1, 1.1, 10), (1, 2, 2.8, 0)"_s,
    u"INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, dtEmissao) VALUES (1, 'E', 'E', '2026-03-01', '2026-03-01'), "
    "(2, 'E', 'S', '2026-03-02', '2026-03-02')"_s,
    u"INSERT INTO itens (idMovimentacao, idItem, idEstoque, idProduto, qtde, cancelado) VALUES "
    "(1, 1, 1, 1, 10, 'N'), (1, 2, 2, 1, 5, 'N'), (1, 3, 4, 1, 1, 'N'), (2, 1, 1, 1, 2, 'N'), (1, 4, 1, 2, 7, 'N'), (1, 5, 1, 3, 4, 'N')"_s,
    u"INSERT INTO itens_composicao (idMovimentacao, idMovimentacaoItem, idEstoque, idProduto, qtde) "
    "SELECT 2, idMovimentacaoItem, 1, 3, 2 FROM itens WHERE idMovimentacao = 2"_s};

// Writes each row as product, then total or, where the dataset has no such field, valVenda, then
// col1 to coln; that way it serves both reports. "00000001-AGUA:14:8:1" is a total of 14 with 8
// and 1 in two columns.
QString Colunas(TDataSet &d, int n)
{
  QStringList campos{u"produto"_s, d.FindField(u"total"_s) ? u"total"_s : u"valVenda"_s};
  for (int i = 1; i <= n; ++i)
    campos << u"col"_s + QString::number(i);
  QStringList l;
  for (int r = 0; d.Active() && r < d.RecordCount(); ++r) {
    QStringList v;
    for (const QString &c : campos) {
      const QVariant x = d.ValueAt(r, d.FieldByName(c).Index());
      // NULL becomes "-" so that a missing price stays apart from a price of 0. QString::number
      // drops trailing zeros: 1.50 reads 1.5.
      v << (x.isNull() ? u"-"_s : c == u"produto"_s ? x.toString() : QString::number(x.toDouble()));
    }
    l << v.join(u':');
  }
  return l.join(u'|');
}

} // namespace

// Stock per location and prices per product: up to seven columns chosen in a check list.
class TestColunasProduto : public QObject
{
  Q_OBJECT
  vzprodutos::TFixtura f;

  // Opens a screen by class name and works off pending events before the test touches it. The cast
  // gives a null pointer if the screen is of another type.
  template <class T>
  T *Abrir(const QString &classe)
  {
    auto *t = qobject_cast<T *>(AbrirTela(classe));
    ApoioTelas::Processar();
    return t;
  }
  // Slots count from 1. Hidden ones are skipped, so the result has one heading per column in use,
  // in slot order.
  static QStringList Cabecalhos(TrptColunasProduto *t)
  {
    QStringList l;
    for (int n = 1; n <= TrptColunasProduto::kSlots; ++n)
      if (t->Cabecalho(n)->visivel)
        l << t->Cabecalho(n)->texto;
    return l;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar(kBaseColunas);
  }
  void cleanupTestCase()
  {
    f.Destruir();
  }
  void init() { f.Abrir(); }
  // The setting written by estoque() is committed and would reach the next data row, so it is
  // deleted here and the deletion committed too.
  void cleanup()
  {
    f.Fechar();
    QVERIFY(Executar(f.Outra, u"DELETE FROM configuracoes WHERE grupo = 'ESTOQUE'"_s));
    QVERIFY(f.Outra.commit());
  }

  // Seven checked at the start; an eighth is refused with the message and stays unchecked.
  void limiteDeSete()
  {
    DialogosRoteiro::Guarda op;
    auto *t = Abrir<TrptEstoquePorLocal>(u"TrptEstoquePorLocal"_s);
    QVERIFY(t);
    QCOMPARE(t->clbLocais->count(), 9);
    QCOMPARE(t->Marcados(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}));
    // Rows count from 0, so this is the eighth location, E8. The screen itself has to take the
    // check back.
    t->clbLocais->item(7)->setCheckState(Qt::Checked);
    QVERIFY(!t->clbLocais->Checked(7));
    QCOMPARE(op->Ultima().texto, u"Só é possível selecionar 7 locais diferentes."_s);
    QCOMPARE(op->Ultima().titulo, u"Estoque por local"_s);
    QCOMPARE(t->Marcados().size(), 7);
    t->close();
    auto *p = Abrir<TrptPrecosPorProduto>(u"TrptPrecosPorProduto"_s);
    // The base has four price tables, but the inactive one is not listed. Three stay under the
    // limit, so they all start checked.
    QCOMPARE(p->clbTabelaPrecos->count(), 3);
    QCOMPARE(p->Marcados().size(), 3);
    p->close();
  }

  void estoque_data()
  {
    QTest::addColumn<QStringList>("marcados");
    QTest::addColumn<QString>("calcular");
    QTest::addColumn<QStringList>("cabecalhos");
    QTest::addColumn<QString>("esperado");
    // Blanks turn into underscores in the headings. The two locations named DEPOSITO stay separate
    // columns, with 5 and 0 for water.
    const QStringList sete{u"Loja_Centro"_s, u"DEPOSITO"_s, u"DEPOSITO"_s, u"O'Brien"_s, u"E5"_s, u"E6"_s, u"E7"_s};
    // Water: 10 and 5 and 1 in, 2 out. Bread is own production: 0 unless counted. The service's
    // items never count, its consumption does.
    QTest::newRow("first seven, own production not counted")
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s} << u""_s << sete
        << u"00000001-AGUA:14:8:5:0:1:0:0:0|00000003-ENTREGA:-2:-2:0:0:0:0:0:0|00000002-PAO:0:0:0:0:0:0:0:0"_s;
    // Same rows as the case before, which stores no setting: a missing setting works like N, and
    // an empty choice like the first seven.
    QTest::newRow("nothing checked: the first seven active") << QStringList{} << u"N"_s << sete
        << u"00000001-AGUA:14:8:5:0:1:0:0:0|00000003-ENTREGA:-2:-2:0:0:0:0:0:0|00000002-PAO:0:0:0:0:0:0:0:0"_s;
    // The total is not the sum of the columns shown: water has 8 + 1 in locations 1 and 4, but 14
    // with the 5 of location 2, which is unchecked. S brings in the 7 of bread.
    QTest::newRow("two checked, in id order, own production counted") << QStringList{u"4"_s, u"1"_s} << u"S"_s
        << QStringList{u"Loja_Centro"_s, u"O'Brien"_s} << u"00000001-AGUA:14:8:1|00000003-ENTREGA:-2:-2:0|00000002-PAO:7:7:0"_s;
  }
  void estoque()
  {
    QFETCH(QStringList, marcados);
    QFETCH(QString, calcular);
    QFETCH(QStringList, cabecalhos);
    DialogosRoteiro::Guarda op;
    if (!calcular.isEmpty()) {
      QVERIFY(Executar(f.Outra, u"INSERT INTO configuracoes (grupo, chave, valor) VALUES ('ESTOQUE', 'CALCULAR_PRODUCAO_PROPRIA', '"_s +
                                   calcular + u"')"_s));
      QVERIFY(f.Outra.commit());
    }
    auto *t = Abrir<TrptEstoquePorLocal>(u"TrptEstoquePorLocal"_s);
    // Row i holds id i + 1. The first seven boxes start checked and the loop goes upwards, so no
    // step passes the limit and raises the message.
    for (int i = 0; i < t->clbLocais->count(); ++i)
      t->clbLocais->SetChecked(i, marcados.contains(QString::number(i + 1)));
    // True for the first data row alone, so its pages and picture are not overwritten by the other
    // cases.
    const bool primeira = marcados.size() == 7;
    if (primeira)
      vzprodutos::GuardarPaginas(*f.Vis, u"estoque_por_local"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(Cabecalhos(t), cabecalhos);
    QTEST(Colunas(t->zqMestre, int(cabecalhos.size())), "esperado");
    const QStringList textos = f.Vis->chamadas.first().textos;
    for (const QString &c : cabecalhos)
      QVERIFY2(textos.contains(c), qPrintable(c));
    QVERIFY(textos.contains(u"TOTAL"_s));
    QVERIFY(textos.contains(u"Grupo: - Todos; Status: Todos"_s));
    if (primeira) {
      QVERIFY2(textos.contains(u"14,00"_s), qPrintable(textos.join(u'|')));
      f.Telas.Foto(u"estoque_por_local_filtro"_s);
    }
    t->close();
  }

  // A picked product ignores group and status, which are disabled.
  void produtoEscolhido()
  {
    DialogosRoteiro::Guarda op;
    auto *t = Abrir<TrptEstoquePorLocal>(u"TrptEstoquePorLocal"_s);
    t->rgStatus->SetItemIndex(1);
    // The status was set beforehand, so this also covers an earlier choice that the picked product
    // overrides.
    vzprodutos::EscolherNaLista(this, t->btnProdutos, 0);
    QCOMPARE(t->edtProdutos->text(), u"[1] AGUA"_s);
    QVERIFY(!t->rgStatus->isEnabled() && !t->cbGrupoProduto->isEnabled());
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(t->zqMestre.RecordCount(), 1);
    // The whole text must match, so the filter line names the product without group or status.
    QVERIFY(f.Vis->chamadas.first().textos.contains(u"Produto: [1] AGUA"_s));
    t->close();
  }

  // Water in table 2 costs 1.2 from quantity 0 and 1.1 from 10, and the report shows 1.2. Table 3
  // shares its name with table 1 but has no prices, so its column holds "-" in each row.
  void precos_data()
  {
    QTest::addColumn<QStringList>("marcados");
    QTest::addColumn<QStringList>("cabecalhos");
    QTest::addColumn<QString>("esperado");
    // Table 2 has two rows for water: the one for the smallest quantity.
    QTest::newRow("all three") << QStringList{u"1"_s, u"2"_s, u"3"_s} << QStringList{u"VAREJO"_s, u"ATACADO_ESPECIAL"_s, u"VAREJO"_s}
                               << u"00001-AGUA:2:1.5:1.2:-|00003-ENTREGA:5:-:-:-|00002-PAO:3:2.8:-:-"_s;
    // Unlike in the stock report, an empty choice is not replaced by a default: there are no
    // headings, and rows end after the product's own price.
    QTest::newRow("nothing checked: own price only") << QStringList{} << QStringList{} << u"00001-AGUA:2|00003-ENTREGA:5|00002-PAO:3"_s;
  }
  void precos()
  {
    QFETCH(QStringList, marcados);
    QFETCH(QStringList, cabecalhos);
    DialogosRoteiro::Guarda op;
    auto *t = Abrir<TrptPrecosPorProduto>(u"TrptPrecosPorProduto"_s);
    for (int i = 0; i < t->clbTabelaPrecos->count(); ++i)
      t->clbTabelaPrecos->SetChecked(i, marcados.contains(QString::number(i + 1)));
    if (!marcados.isEmpty())
      vzprodutos::GuardarPaginas(*f.Vis, u"precos_por_produto"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.Vis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(Cabecalhos(t), cabecalhos);
    QTEST(Colunas(t->zqMestre, int(cabecalhos.size())), "esperado");
    const QStringList textos = f.Vis->chamadas.first().textos;
    QVERIFY(textos.contains(u"PRECO"_s));
    // The 2,800 is bread's price in table 1, so it can be looked for just when that column is
    // printed.
    if (!marcados.isEmpty()) {
      // "0.000#,###"; a missing price is an empty cell, never 0.
      QVERIFY2(textos.contains(u"2,800"_s) && !textos.contains(u"0,000"_s), qPrintable(textos.join(u'|')));
      f.Telas.Foto(u"precos_por_produto_filtro"_s);
    }
    t->close();
  }
};
VZ_TEST(TestColunasProduto)

#include "tst_ColunasProduto.moc"
