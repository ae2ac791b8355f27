/*
 * Checks the CST description lookup and three tax reports (PIS/COFINS, totals by CFOP, totals by
 * CST) against one small set of March 2026 documents. The report class seeds the data once through
 * its own connection and fixes the clock, which gives the screens their default period. Around
 * each test the regime is set to 3 and a fresh viewer is installed. Tests open a screen, set its
 * options, click print, and compare the datasets, flattened to text by LinhasTrib, and the
 * captured page texts with sums worked out by hand.
 */
#include "core/Clock.h"
#include "data/EmpresaAtual.h"
#include "foundation/OperadorLogado.h"
#include "platform/ui/RegistroTelas.h"
#include "reports/TributacaoRelatorios.h"
#include "reports/screens/UrptTotalPorCFOP.h"
#include "reports/screens/UrptTotalPorCST.h"
#include "reports/screens/UrptTributacaoPisCofins.h"
#include "support/ApoioDados.h"
#include "support/ApoioTelas.h"
#include "support/DialogosRoteiro.h"
#include "support/VisualizadorArquivos.h"

#include <QPushButton>
#include <QTest>

using vztest::TestDb;

namespace {

// Flattens the chosen fields of each row into "a:b|c:d" so that one comparison covers values, row
// order and row count. A closed dataset and an open one without rows both give an empty text. It
// moves the cursor and leaves it at the end.
QString LinhasTrib(TDataSet &d, const QStringList &campos)
{
  QStringList l;
  if (!d.Active())
    return {};
  for (d.First(); !d.Eof(); d.Next()) {
    QStringList c;
    for (const QString &f : campos)
      c << d.FieldByName(f).AsString();
    l << c.join(u':');
  }
  return l.join(u'|');
}

} // namespace

// The CST description table, read by the code's integer value.
class TestDescricaoCst : public QObject
{
  Q_OBJECT
private slots:
  void descricao_data()
  {
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("texto");
    // "000" has the integer value 0, the same as a bare "00", so it finds that text. The leading "
    // - " belongs to the result, which lets a report put it straight after the code, as in "000 -
    // Tributada integralmente".
    QTest::newRow("origin 0 reads as the bare CST") << "000" << " - Tributada integralmente";
    QTest::newRow("060") << "060" << " - Cobrado anteriormente por substituição tributária";
    QTest::newRow("CSOSN") << "101" << " - Tributada pelo Simples Nacional com permissão de crédito";
    // Read as 100, which is not 0: the origin digit is not stripped before the lookup.
    QTest::newRow("another origin has none") << "100" << "";
    // A text that is no number must not be taken for 0, because 0 has a description of its own.
    QTest::newRow("not a number has none") << "X0" << "";
    QTest::newRow("empty") << "" << "";
  }
  void descricao()
  {
    QFETCH(QString, cst);
    QFETCH(QString, texto);
    QCOMPARE(uTributacao::DescricaoCst(cst), texto);
  }
};
VZ_TEST(TestDescricaoCst)

// The three tax reports over one month: documents 1 and 2 are effective exits, 3 is not effective.
class TestTributacaoRelatorios : public QObject
{
  Q_OBJECT
  TestDb fDb;
  ApoioTelas fTelas;
  // A separate connection that does the seeding; what it writes has to be committed before other
  // connections can read it.
  QSqlDatabase fOutra;
  // Borrowed from Instalar, not owned. It is renewed in init and must not be used once cleanup has
  // uninstalled the viewer.
  VisualizadorArquivos *fVis = nullptr;

  template <typename T>
  T *Abrir(const char *classe)
  {
    auto *t = qobject_cast<T *>(AbrirTela(QString::fromLatin1(classe)));
    ApoioTelas::Processar();
    return t;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fTelas.Criar(fDb);
    fOutra = AbrirConexao(fDb.Parametros());
    IdOperadorLogado = QStringLiteral("1");
    // With the clock on 20 March 2026 the screens open on 1 to 31 March. Document 2, dated the
    // 31st, tests the last day of that period and document 4, dated 1 April, falls just outside
    // it. cleanupTestCase releases the clock.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    for (const QString &s : QStringList{
             QStringLiteral("DELETE FROM itens"), QStringLiteral("DELETE FROM movimentacao"), QStringLiteral("DELETE FROM produtos"),
             QStringLiteral("DELETE FROM cfops"),
             QStringLiteral("INSERT INTO cfops (codCfop, descricao, estoque) VALUES ('5102', 'VENDA', 0), ('5405', 'VENDA ST', 0)"),
             QStringLiteral("INSERT INTO produtos (idProduto, nome, ncm) VALUES (1, 'AGUA', '22011000'), (2, 'PAO', '19059090')"),
             QStringLiteral("INSERT INTO movimentacao (idMovimentacao, stMov, modoMov, dtMovimentacao, tpNota, serie, numNF, idPessoa, "
                            "nomePessoa) VALUES (1, 'E', 'S', '2026-03-05', 'NFE', '1', 10, 5, 'CLIENTE A'), "
                            "(2, 'E', 'S', '2026-03-31', 'NFE', '1', 11, 6, 'CLIENTE B'), "
                            "(3, 'C', 'S', '2026-03-06', 'NFE', '1', 12, 5, 'CLIENTE A'), "
                            "(4, 'E', 'S', '2026-04-01', 'NFE', '1', 13, 5, 'CLIENTE A')"),
             QStringLiteral("INSERT INTO itens (idMovimentacao, idItem, idProduto, qtde, valUn, tipo, subTotal, valFrete, valSeguro, "
                            "valOutrasDespesas, codCfop, cstICMS, cstPIS, cancelado) VALUES "
                            "(1, 1, 1, 3, 0.333, 'P', 1.00, 1, 0, 0, '5102', '000', '01', 'N'), "
                            "(1, 2, 2, 3, 0.333, 'C', 0.99, 0, 0, 0, '5102', '060', '01', 'S'), "
                            "(2, 1, 1, 2, 5, 'P', 10, 0, 0, 0, '5102', '100', '49', 'N'), "
                            // A cost left empty does not take the item out of the sums.
                            "(2, 2, 2, 1, 1, 'P', 1, NULL, NULL, 0, '5102', '100', '49', 'N'), "
                            "(3, 1, 1, 100, 1, 'P', 100, 0, 0, 0, '5102', '000', '01', 'N'), "
                            "(4, 1, 1, 100, 1, 'P', 100, 0, 0, 0, '5102', '000', '01', 'N')")})
      QVERIFY2(Executar(fOutra, s), qPrintable(s));
    // Without the commit the rows would stay inside this connection's transaction and the reports
    // would not find them.
    QVERIFY(fOutra.commit());
  }
  void cleanupTestCase()
  {
    fTelas.Destruir();
    FecharConexao(fOutra);
    vz::ClearFixedNow();
  }
  void init()
  {
    // Set for each test before a screen is opened; the CST report test relies on regime 3.
    Empresa().CRT = 3;
    fVis = &VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    fTelas.AbrirJanela();
  }
  void cleanup()
  {
    // The window closes first, while the viewer and the scripted dialogs are still in place to
    // take whatever closing brings up.
    fTelas.FecharJanela();
    VisualizadorArquivos::Desinstalar();
    DialogosRoteiro::Desinstalar();
  }

  void pisCofinsListasEEscolha()
  {
    DialogosRoteiro::Guarda op;
    auto *t = Abrir<TrptTributacaoPisCofins>("TrptTributacaoPisCofins");
    QVERIFY(t);
    QCOMPARE(t->dtpInicio->Date().date(), QDate(2026, 3, 1));
    QCOMPARE(t->dtpFim->Date().date(), QDate(2026, 3, 31));
    QCOMPARE(t->cbMovimentacao->currentText(), QStringLiteral("[S] Saída"));
    QCOMPARE(t->cbCST->currentIndex(), -1);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    QCOMPARE(op->Ultima().texto, QStringLiteral("Selecione um CST."));
    // Masked, so button flags in the same value do not matter.
    QCOMPARE(op->Ultima().estilo & MB_ICONINFORMATION, MB_ICONINFORMATION);
    QVERIFY(fVis->chamadas.isEmpty());
    QCOMPARE(t->cbCST->findText(QStringLiteral("[03]"), Qt::MatchStartsWith), -1);
    // A CST is picked first on purpose: the combo started at -1, so the -1 expected after the
    // change of movement would otherwise prove nothing. Changing the movement swaps the list for
    // one running from [50] to [99] and drops the choice.
    t->cbCST->setCurrentIndex(0);
    t->cbMovimentacao->setCurrentIndex(0);
    QCOMPARE(t->cbCST->currentIndex(), -1);
    QCOMPARE(t->cbCST->itemText(0).left(4), QStringLiteral("[50]"));
    QCOMPARE(t->cbCST->itemText(t->cbCST->count() - 1).left(4), QStringLiteral("[99]"));
    QVERIFY(t->cbCST->itemText(1).contains(QStringLiteral("Crédito – Vinculada")));
    fTelas.Foto(QStringLiteral("tributacao_pis_cofins"));
  }

  // By the PIS CST, the cancelled item included, documents not effective or out of the period left out.
  void pisCofinsPorProduto()
  {
    DialogosRoteiro::Guarda op;
    auto *t = Abrir<TrptTributacaoPisCofins>("TrptTributacaoPisCofins");
    t->cbCST->setCurrentIndex(0);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(fVis->chamadas.size(), 1);
    // The sums take the stored subTotal, without costs: AGUA gives 1 although its item carries 1
    // of freight. Document 2 has PIS CST 49 and stays out, and documents 3 and 4 would each have
    // added 100 to AGUA.
    QCOMPARE(LinhasTrib(t->zqMestre, {QStringLiteral("produto"), QStringLiteral("qtde"), QStringLiteral("subTotal")}),
             QStringLiteral("1 - AGUA:3:1|2 - PAO:3:0,99"));
    QVERIFY(fVis->chamadas.last().textos.contains(QStringLiteral("Relatório de Tributação PIS\\COFINS-[S] Saída")));
  }

  void cfopComDocumentosSomaOTotal()
  {
    DialogosRoteiro::Guarda op;
    auto *t = Abrir<TrptTotalPorCFOP>("TrptTotalPorCFOP");
    QVERIFY(t);
    // The detail option fills zqDetalhe with one line per document under each CFOP.
    t->cbDetalhamento->setChecked(true);
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(fVis->chamadas.size(), 1);
    // 0.999 rounds to 1.00 plus 1 freight; the kind "C" item truncates to 0.99; 2 × 5 and 1 × 1.
    QCOMPARE(LinhasTrib(t->zqMestre, {QStringLiteral("codCfop"), QStringLiteral("valor")}), QStringLiteral("5102:13,99"));
    // The documents add up to the CFOP total: 2,99 + 11 = 13,99. In document 2 the second item has
    // null freight and insurance, which must count as zero; a plain SQL sum with a null would lose
    // its 1 and leave 10.
    QCOMPARE(LinhasTrib(t->zqDetalhe, {QStringLiteral("codCfop"), QStringLiteral("numNF"), QStringLiteral("valor")}),
             QStringLiteral("5102:10:2,99|5102:11:11"));
    const QStringList textos = fVis->chamadas.last().textos;
    QVERIFY2(textos.contains(QStringLiteral("5 - CLIENTE A")) && textos.contains(QStringLiteral("13,99")), qPrintable(textos.join(u'|')));
    fTelas.Foto(QStringLiteral("total_por_cfop"));
  }

  void cstDoRegimeTresAgrupaPeloValorGravado()
  {
    DialogosRoteiro::Guarda op;
    auto *t = Abrir<TrptTotalPorCST>("TrptTotalPorCST");
    QVERIFY(t);
    QCOMPARE(t->cbCST->currentIndex(), 0);
    QCOMPARE(t->cbCST->itemText(t->cbCST->count() - 1), QStringLiteral("Todos"));
    // The two options are tied: asking for items switches the documents on, and switching the
    // documents off further down takes the items with them.
    t->cbDetalheItens->setChecked(true);
    QVERIFY(t->cbDetalheNotas->isChecked());
    QTest::mouseClick(t->BtnPrint, Qt::LeftButton);
    ApoioTelas::Processar();
    QCOMPARE(fVis->chamadas.size(), 1);
    // The filter takes the last two digits, but the groups keep the three stored ones, so 000 and
    // 100 stay apart. 000 is 1,00 plus 1 of freight; 100 is 10 + 1. The 060 item belongs to
    // neither.
    QCOMPARE(LinhasTrib(t->zqMestre, {QStringLiteral("cstIcms"), QStringLiteral("valor")}), QStringLiteral("000:2|100:11"));
    QCOMPARE(LinhasTrib(t->zqNotas, {QStringLiteral("cstIcms"), QStringLiteral("numNF")}), QStringLiteral("000:10|100:11"));
    // Every item of the document, the other CST's one too.
    QCOMPARE(LinhasTrib(t->zqItens, {QStringLiteral("idMovimentacao"), QStringLiteral("cstIcms")}),
             QStringLiteral("1:000|1:060|2:100|2:100"));
    const QStringList textos = fVis->chamadas.last().textos;
    // Code 100 has no description in the table, so its heading is looked for as the bare code.
    QVERIFY2(textos.contains(QStringLiteral("000 - Tributada integralmente")) && textos.contains(QStringLiteral("100")),
             qPrintable(textos.join(u'|')));
    t->cbDetalheNotas->setChecked(false);
    QVERIFY(!t->cbDetalheItens->isChecked());
    fTelas.Foto(QStringLiteral("total_por_cst"));
  }
};
VZ_TEST(TestTributacaoRelatorios)

#include "tst_TributacaoRelatorios.moc"
