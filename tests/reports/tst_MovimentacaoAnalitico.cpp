/*
 * Checks the analytic movement report at two levels: the summary text built from given figures,
 * and the whole screen run against base rows in a test database. The screen tests set the filters,
 * print, and then compare the data sets zqMestre and zqAux with the texts recorded from the
 * printed pages. The base rows are written anew before each test and each data row, so the cases
 * do not depend on their order.
 */
#include "ApoioRelatoriosVendas.h"
#include "reports/sales/RelatoriosVendas.h"
#include "reports/sales/screens/UrptMovimentacaoAnalitico.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// March 2026: exit 501 (NFC-e: AGUA 3 × 10, PAO 4 × 5 and a cancelled AGUA), transfer 502 (PAO
// 4 × 5) and entry 510 (NF-e: AGUA 10 × 10); a cancelled movement and an April entry stay out.
QStringList BaseMovimentacao()
{
  // Builds one row of values. The gross amount also fills the tax base and the net total, and %7
  // is 18 per cent of it in whole numbers: 50 gives 9, and 20 gives 3.
  const auto mov = [](int id, const char *modo, const char *tipo, const char *st, const char *dia, int bruto) {
    return u"(%1, '%2', '%3', '%4', '%5', '10:00', %6, %6, %7, 0, 0, %6, 'DEST %1', %1)"_s.arg(id)
        .arg(QString::fromLatin1(modo), QString::fromLatin1(tipo), QString::fromLatin1(st), QString::fromLatin1(dia))
        .arg(bruto)
        .arg(bruto * 18 / 100);
  };
  // The amounts in the movement rows match their items that are not cancelled: 501 is 3 × 10 + 4 ×
  // 5 = 50, and 510 is 10 × 10 = 100. Keep both sides in step when changing a quantity, since the
  // totals are tested by movement and by item.
  return ApoioRelatoriosVendas::Limpar() +
         QStringList{
             u"DELETE FROM grupo_produtos"_s,
             u"INSERT INTO grupo_produtos (idGrupoProduto, descricao, tipo) VALUES (1, 'BEBIDAS', 'P'), (2, 'PADARIA', 'P')"_s,
             u"INSERT INTO produtos (idProduto, nome, un, status, idGrupoProduto) VALUES (1, 'AGUA', 'UN', 'A', 1), (2, 'PAO', 'UN', 'A', 2)"_s,
             u"INSERT INTO movimentacao (idMovimentacao, modoMov, tpNota, stMov, dtMovimentacao, hrMovimentacao, totalBruto, bcICMS, "
             "valICMS, valOutrasDespesas, valDesconto, totalLiquido, nomePessoa, numNF) VALUES "_s +
                 QStringList{mov(501, "S", "NFCe", "E", "2026-03-03", 50), mov(502, "S", "TRA", "E", "2026-03-04", 20),
                             mov(510, "E", "NFe", "E", "2026-03-02", 100), mov(503, "S", "NFe", "C", "2026-03-04", 70),
                             mov(511, "E", "NFe", "E", "2026-04-02", 40)}
                     .join(u", "_s),
             u"INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, cancelado) VALUES (501, 1, 1, 3, 10, 'N'), "
             "(501, 2, 2, 4, 5, 'N'), (501, 3, 1, 1, 10, 'S'), (502, 1, 2, 4, 5, 'N'), (510, 1, 1, 10, 10, 'N'), (503, 1, 1, 7, 10, 'N'), "
             "(511, 1, 1, 4, 10, 'N')"_s};
}

// Returns the ids in the order of the data set, so comparing the list also checks the sorting. The
// cursor is left at the end.
QStringList Movimentos(TDataSet &d)
{
  QStringList l;
  for (d.First(); !d.Eof(); d.Next())
    l << d.FieldByName(u"idMovimentacao"_s).AsString();
  return l;
}

} // namespace

// The product summary's fixed columns, as a golden text.
class TestResumoMovimentacao : public QObject
{
  Q_OBJECT
private slots:
  void texto()
  {
    // Lines end in a bare carriage return and are 100 characters wide. A long name is not cut: it
    // pushes its figures to the right and makes that line longer, as product 3 shows.
    const QString esperado =
        u"PRODUTO                                                      ENTRADA           SAIDA           SALDO\r"_s +
        QString(100, u'=') + u'\r' +
        u"1-AGUA                                                         10,00            4,00            6,00\r"_s
        u"2-PAO                                                           0,00            4,00           -4,00\r"_s
        u"3-UM NOME DE PRODUTO BEM LONGO QUE PASSA DAS CINQUENTA E DUAS COLUNAS        1.234,50            0,00        1.234,50\r"_s +
        QString(100, u'-') + u'\r';
    // The function is given the entry and the exit of a product and works out the balance itself:
    // 10 - 4 = 6 for AGUA, 0 - 4 = -4 for PAO.
    const QString texto = uRelatoriosVendas::TextoResumo(
        {{u"1"_s, u"AGUA"_s, Currency::FromInt(10), Currency::FromInt(4)},
         {u"2"_s, u"PAO"_s, Currency(), Currency::FromInt(4)},
         {u"3"_s, u"UM NOME DE PRODUTO BEM LONGO QUE PASSA DAS CINQUENTA E DUAS COLUNAS"_s, Currency::Parse(u"1234.5"_s), Currency()}});
    QCOMPARE(texto, esperado);
    QCOMPARE(texto.section(u'\r', 0, 0).size(), 100);
    // An empty list still gives the heading and both rules. The carriage return is added by hand,
    // because section leaves out the one after the last part it returns.
    QCOMPARE(uRelatoriosVendas::TextoResumo({}), texto.section(u'\r', 0, 1) + u'\r' + QString(100, u'-') + u'\r');
  }
};
VZ_TEST(TestResumoMovimentacao)

// The analytic movements: order, the two sides' totals whole or by the filtered product, the
// transfer outside the summary, the group filter beside the summary, the struck-out cancelled item.
class TestMovimentacaoAnalitico : public QObject
{
  Q_OBJECT
  ApoioRelatoriosVendas f;

  TrptMovimentacaoAnalitico *Abrir() { return f.Tela<TrptMovimentacaoAnalitico>(u"TrptMovimentacaoAnalitico"_s); }
  // Takes the text after the last place where the side is named, as the same word may stand
  // earlier on the page. If the side is not found, or nothing follows it, the result is empty.
  static QString Total(const QStringList &textos, const QString &lado)
  {
    const qsizetype i = textos.lastIndexOf(lado);
    return i >= 0 ? textos.value(i + 1) : QString();
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    // The window is opened before the rows are written; the report screen itself is opened later,
    // inside each test, and so finds the rows in place.
    f.Abrir();
    QVERIFY(f.Gravar(BaseMovimentacao()));
  }
  void cleanup() { f.Fechar(); }

  // The product filter counts the matching items, while the group filter keeps whole movements.
  // AGUA gives exits of 3 × 10 = 30 out of the 50 of movement 501. PADARIA gives 50 + 20 = 70,
  // although its own items in the two movements come to 40. Among the entries no movement has a
  // PADARIA item, so that row expects an empty list.
  void filtros_data()
  {
    QTest::addColumn<QString>("produto");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<int>("operacao");
    QTest::addColumn<QStringList>("movimentos");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QString>("nota");
    QTest::newRow("all: entries first, transfer totalled")
        << QString() << QString() << 0 << QStringList{u"510"_s, u"501"_s, u"502"_s} << u"100,00"_s << u"70,00"_s
        << u"Notas Fiscais de Entrada/Saída"_s;
    QTest::newRow("exits") << QString() << QString() << 2 << QStringList{u"501"_s, u"502"_s} << u"0,00"_s << u"70,00"_s
                           << u"Notas Fiscais de Saída"_s;
    QTest::newRow("a product: its items only, not the cancelled one")
        << u"[1] AGUA"_s << QString() << 0 << QStringList{u"510"_s, u"501"_s} << u"100,00"_s << u"30,00"_s
        << u"Notas Fiscais de Entrada/Saída"_s;
    QTest::newRow("a group: movements with an item of it")
        << QString() << u"[2] PADARIA"_s << 1 << QStringList() << QString() << QString() << QString();
    QTest::newRow("a group, all operations") << QString() << u"[2] PADARIA"_s << 0 << QStringList{u"501"_s, u"502"_s} << u"0,00"_s
                                             << u"70,00"_s << u"Notas Fiscais de Entrada/Saída"_s;
  }
  void filtros()
  {
    QFETCH(QString, produto);
    QFETCH(QString, grupo);
    QFETCH(int, operacao);
    QFETCH(QStringList, movimentos);
    DialogosRoteiro::Guarda op;
    TrptMovimentacaoAnalitico *t = Abrir();
    // After the entry for all, the species on offer match the three note types found in the base
    // rows.
    QCOMPARE(t->cbEspecie->Items(), (QStringList{u"- Todas"_s, u"[NFCe]"_s, u"[NFe]"_s, u"[TRA]"_s}));
    QCOMPARE(t->dpFim->Date(), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    // Has to be ticked before the product is set, because the product field is locked without it.
    t->cbDetalhamento->setChecked(true);
    if (!produto.isEmpty())
      t->edtProdutos->setText(produto);
    if (!grupo.isEmpty())
      t->edtGrupoProdutos->setText(grupo);
    t->cbOperacao->SetItemIndex(operacao);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // With nothing to list the screen must say so and print nothing. The return is needed, as the
    // checks below read the first print call.
    if (movimentos.isEmpty()) {
      QCOMPARE(op->Ultima().texto, u"Não existe dados para exibir."_s);
      QVERIFY(f.fVis->chamadas.isEmpty());
      return;
    }
    QVERIFY2(f.fVis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    QCOMPARE(Movimentos(t->zqMestre), movimentos);
    const QStringList textos = f.fVis->chamadas.first().textos;
    QTEST(Total(textos, u"ENTRADA"_s), "entrada");
    QTEST(Total(textos, u"SAÍDA"_s), "saida");
    QTEST(t->zqAux.FieldByName(u"QRLabelNota"_s).AsString(), "nota");
    QVERIFY(textos.contains(t->zqAux.FieldByName(u"QRLabelNota"_s).AsString()));
    // The cancelled AGUA item belongs to movement 501, so a struck-out AGUA must appear exactly
    // when 501 is listed.
    QCOMPARE(ApoioRelatoriosVendas::Riscados(t->QuickRep).contains(u"AGUA"_s), movimentos.contains(u"501"_s));
    // The wait cursor must be gone after printing; a null pointer means no override is left.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The summary on a page of its own: no transfer, every group, whatever the group filter.
  void resumo()
  {
    DialogosRoteiro::Guarda op;
    TrptMovimentacaoAnalitico *t = Abrir();
    // The group is set on purpose: AGUA, from the other group, must still appear in the summary
    // below.
    t->edtGrupoProdutos->setText(u"[2] PADARIA"_s);
    t->cbResumo->setChecked(true);
    t->cbFormaPgto->setChecked(true);
    f.GuardarPagina(u"relatorio_movimentacao_analitica"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QVERIFY2(f.fVis->chamadas.size() == 1, qPrintable(op->Ultima().texto));
    // PAO leaves with 4 units, those of movement 501. The 4 units of transfer 502 are not added,
    // otherwise the exit would be 8 and the balance -8.
    QCOMPARE(t->zqAux.FieldByName(u"mResumo"_s).AsString(),
             u"PRODUTO                                                      ENTRADA           SAIDA           SALDO\r"_s +
                 QString(100, u'=') + u'\r' +
                 u"1-AGUA                                                         10,00            4,00            6,00\r"_s
                 u"2-PAO                                                           0,00            4,00           -4,00\r"_s +
                 QString(100, u'-') + u'\r');
    // The movements stay on page 0 and the summary takes page 1, so its heading must be found on
    // the second page and not on the first.
    QCOMPARE(t->QuickRep.PageCount(), 2);
    QVERIFY(t->QuickRep.Textos(1).contains(u"Resumo"_s));
    QVERIFY(!t->QuickRep.Textos(0).contains(u"Resumo"_s));
    QVERIFY(t->zqAux.FieldByName(u"QRLabelFiltro"_s).AsString().startsWith(u"Período de: 01/03/2026 00:00:00 a 31/03/2026 23:59:59 Operação: TODOS"_s));
    // Without the box the summary is neither read nor printed.
    f.fVis->AoVisualizar = nullptr;
    // The same screen prints again, so the empty mResumo also shows that the text of the first run
    // is not kept.
    t->cbResumo->setChecked(false);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(t->QuickRep.PageCount(), 1);
    QVERIFY(t->zqAux.FieldByName(u"mResumo"_s).AsString().isEmpty());
  }

  // Unticking "Analítico / Produtos" resets the product and locks it: no product filter then.
  void produtoSemAnalitico()
  {
    DialogosRoteiro::Guarda op;
    TrptMovimentacaoAnalitico *t = Abrir();
    // The screen opens with the detail box unticked, so the product field starts out locked.
    QVERIFY(!t->edtProdutos->isEnabled());
    QVERIFY(!t->cbTipoPg->isEnabled());
    t->cbDetalhamento->setChecked(true);
    QVERIFY(t->edtProdutos->isEnabled());
    t->edtProdutos->setText(u"[1] AGUA"_s);
    t->cbDetalhamento->setChecked(false);
    QCOMPARE(t->edtProdutos->text(), u"[0] TODOS"_s);
    QVERIFY(!t->edtProdutos->isEnabled());
    f.fTelas.Foto(u"movimentacao_analitica_filtro"_s);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    // All three movements are back, among them 502, which has no AGUA item; the product typed
    // earlier no longer filters.
    QCOMPARE(Movimentos(t->zqMestre), (QStringList{u"510"_s, u"501"_s, u"502"_s}));
  }

  void conexaoPerdida()
  {
    // The server's error as it is, not as a report error.
    f.ConexaoPerdida<TrptMovimentacaoAnalitico>([](const DialogosRoteiro::Chamada &c) { QVERIFY(!c.texto.startsWith(u"Erro ao Imprimir"_s)); });
  }
};
VZ_TEST(TestMovimentacaoAnalitico)

#include "tst_MovimentacaoAnalitico.moc"
