/*
 * Builds small reports from in-memory tables, prepares them and checks the resulting pages and
 * exported files. A report gets its bands and elements first, and Prepare then turns data and
 * layout into pages of positioned items. The tests read those pages as texts, as items or as an
 * image, and the exports work from the same prepared pages. Where a file format matters, the file
 * is read back by a separate reader or compared byte by byte. Bands hold plain pointers to their
 * tables, so a table has to live as long as its report is prepared. Preparing again starts the
 * pages over from the current data.
 */
#include "core/Clock.h"
#include "core/Cp1252.h"
#include "core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/report/Exportacao.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/VisualizadorQt.h"
#include "reports/ModeloRelatorio.h"
#include "support/LeituraTabelas.h"
#include "support/LeituraXlsx.h"
#include "support/VzTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QFontMetricsF>
#include <QPrinter>
#include <cmath>
#include <memory>
#include <zip.h>

namespace {

// The name is read as Latin-1 and not copied here; the callers pass literals.
struct Coluna
{
  const char *nome;
  QMetaType::Type tipo;
};

// An in-memory table with these columns and rows.
std::unique_ptr<TDataSet> Tabela(const QList<Coluna> &colunas, const QList<QVariantList> &linhas)
{
  auto ds = std::make_unique<TDataSet>();
  for (const auto &c : colunas)
    ds->AddField(QString::fromLatin1(c.nome), c.tipo);
  // The columns are complete before the table is created, and the rows come after it.
  ds->CreateDataSet();
  for (const auto &l : linhas) {
    ds->Append();
    // Values are matched to columns by position, so a row may not hold more values than there are
    // columns.
    for (int i = 0; i < l.size(); ++i)
      ds->Fields(i).SetValue(l[i]);
    ds->Post();
  }
  // Moves the cursor from the last row added back to the first.
  ds->First();
  return ds;
}

// Returns the element as the band stores it, not the local copy. Callers use that reference to set
// the field, mask, scope or colour, and do so before adding another element.
TRelElemento &Elemento(TRelBanda &b, TRelTipoElemento tipo, const QString &nome, const QRectF &area,
                       const QString &texto = {})
{
  TRelElemento e;
  e.tipo = tipo;
  e.nome = nome;
  e.area = area;
  e.texto = texto;
  return b.Adicionar(e);
}

} // namespace

// A price list of 110 rows: three pages of a page header, the rows and a summary.
class TestRelatorioTresPaginas : public QObject
{
  Q_OBJECT
  std::unique_ptr<TDataSet> m_dados;
  // Prepared once in initTestCase and afterwards only read by the tests. It is declared after
  // m_dados, so it is destroyed first and its band does not outlive the table.
  TRelatorio m_rel;
  // Receives the exported files and removes them at the end.
  QTemporaryDir m_pasta;

private slots:
  void initTestCase()
  {
    // Set before Prepare, because the date and time element becomes text during preparation.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 9), QTime(14, 30, 5)));
    QList<QVariantList> linhas;
    // The amounts are 1000.5 times the row number, so the total is 1000.5 × (110 × 111 / 2) =
    // 1000.5 × 6105 = 6108052.5.
    for (int i = 1; i <= 110; ++i)
      linhas << QVariantList{i, QStringLiteral("Maçã Ç nº %1").arg(i), 1000.5 * i};
    m_dados = Tabela({{"codigo", QMetaType::Int}, {"nome", QMetaType::QString}, {"valor", QMetaType::Double}}, linhas);
    m_rel.SetTitulo(QStringLiteral("Preços"));
    auto &cab = m_rel.AdicionarBanda(TRelTipoBanda::CabecalhoPagina, QStringLiteral("Cab"), 15);
    cab.Rotulo(QStringLiteral("Titulo"), QRectF(0, 0, 100, 6), QStringLiteral("Relação de Preços"));
    Elemento(cab, TRelTipoElemento::DataHora, QStringLiteral("Data"), QRectF(0, 7, 40, 5));
    // The text given to a page element is its prefix: "Página " becomes "Página 1" on the first
    // page.
    Elemento(cab, TRelTipoElemento::Pagina, QStringLiteral("Pagina"), QRectF(140, 7, 22, 5), QStringLiteral("Página "));
    Elemento(cab, TRelTipoElemento::TotalPaginas, QStringLiteral("Total"), QRectF(170, 7, 20, 5), QStringLiteral("de "));
    auto &det = m_rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 5);
    det.Dados = m_dados.get();
    det.Campo(QStringLiteral("Codigo"), QRectF(0, 0, 20, 5), QStringLiteral("codigo"), QStringLiteral("000"));
    det.Campo(QStringLiteral("Nome"), QRectF(24, 0, 80, 5), QStringLiteral("nome"));
    det.Campo(QStringLiteral("Valor"), QRectF(130, 0, 60, 5), QStringLiteral("valor"), QStringLiteral("R$ #,##0.00"));
    auto &sum = m_rel.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("Sum"), 6);
    sum.Rotulo(QStringLiteral("Rotulo"), QRectF(0, 0, 40, 5), QStringLiteral("Total geral"));
    // Placed at the same left edge as the Valor field, so the exports put the sum in the column of
    // the amounts.
    auto &soma = Elemento(sum, TRelTipoElemento::Soma, QStringLiteral("Soma"), QRectF(130, 0, 60, 5));
    soma.campo = QStringLiteral("valor");
    soma.mascara = QStringLiteral("R$ #,##0.00");
    m_rel.Prepare();
  }
  void cleanupTestCase() { vz::ClearFixedNow(); }

  // The total number of pages appears on the first page already, so it has to be filled in after
  // the layout is known. The sum is looked for on the last page, where the summary is.
  void pagesNumberedWithTheirCount()
  {
    QCOMPARE(m_rel.PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
      const QStringList textos = m_rel.Textos(i);
      QVERIFY2(textos.contains(QStringLiteral("Página %1").arg(i + 1)), qPrintable(textos.join(u'|')));
      QVERIFY(textos.contains(QStringLiteral("de 3")));
    }
    QVERIFY(m_rel.Textos(2).contains(QStringLiteral("R$ 6.108.052,50")));
  }

  void textExportMatchesTheGoldenFile()
  {
    const QString arquivo = m_pasta.filePath(QStringLiteral("precos.txt"));
    ExportarTexto(m_rel, arquivo);
    QFile gerado(arquivo), golden(qEnvironmentVariable("VZ_SOURCE_DIR") + QStringLiteral("/tests/report/dados/tres-paginas.txt"));
    QVERIFY(gerado.open(QIODevice::ReadOnly));
    // A missing reference file is reported with its path, which depends on VZ_SOURCE_DIR.
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
    const QByteArray bytes = gerado.readAll();
    // The whole file is compared, so column widths, page breaks and line ends count too. The two
    // checks below name the encoding: one byte per accented letter, as in Windows-1252, and CR LF
    // at the line ends.
    QCOMPARE(bytes, golden.readAll());
    QVERIFY(bytes.startsWith("Rela\xE7\xE3o de Pre\xE7os\r\n"));
    QVERIFY(bytes.contains("001         Ma\xE7\xE3 \xC7 n\xBA 1 "));
  }

  // Read back by outside readers: one column per left edge, as in the spreadsheet, so the page
  // number stays under its column beside an empty one and the summary's sum under the values; the
  // CSV holds the amounts in its plain number form.
  void csvAndHtmlKeepEveryCellInItsColumn_data()
  {
    QTest::addColumn<int>("formato");
    QTest::newRow("CSV") << int(TFormatoExportacao::CSV);
    QTest::newRow("HTML") << int(TFormatoExportacao::HTML);
  }
  void csvAndHtmlKeepEveryCellInItsColumn()
  {
    QFETCH(int, formato);
    // The format travels through the data table as an int and is cast back for the export.
    const bool csv = formato == int(TFormatoExportacao::CSV);
    const QString arquivo = m_pasta.filePath(csv ? QStringLiteral("colunas.csv") : QStringLiteral("colunas.html"));
    Exportar(m_rel, TFormatoExportacao(formato), arquivo);
    const QList<QStringList> celulas = csv ? vztest::LerCsvPython(arquivo) : vztest::LerHtmlPython(arquivo);
    // Two header lines on each of three pages, 110 rows and one summary line make 117.
    QCOMPARE(celulas.size(), 3 * 2 + 110 + 1);
    QCOMPARE(celulas.at(0), (QStringList{QStringLiteral("Relação de Preços"), {}, {}, {}, {}}));
    // The left edges in the report are 0, 24, 130, 140 and 170 mm, which gives five columns. The
    // page number starts at 140 and falls in the fourth, after empty cells for the name and the
    // amount.
    QCOMPARE(celulas.at(1), (QStringList{QStringLiteral("09/03/2026 14:30:05"), {}, {}, QStringLiteral("Página 1"),
                                         QStringLiteral("de 3")}));
    // The CSV takes the amount as a plain number, while the HTML shows it as printed with its
    // mask. The code keeps its leading zeros in both.
    QCOMPARE(celulas.at(2), (QStringList{QStringLiteral("001"), QStringLiteral("Maçã Ç nº 1"),
                                         csv ? QStringLiteral("1000.50") : QStringLiteral("R$ 1.000,50"), {}, {}}));
    QCOMPARE(celulas.last(), (QStringList{QStringLiteral("Total geral"), {},
                                          csv ? QStringLiteral("6108052.50") : QStringLiteral("R$ 6.108.052,50"), {}, {}}));
  }

  // Read back by an outside reader: one column per left edge, numbers as numbers with the mask
  // as their format, the summary's sum under the values.
  void spreadsheetKeepsColumnsAndNumbers()
  {
    // The reader marks text cells with "s:" and numbers with "n:", followed by the cell's number
    // format. The code is therefore the number 1 shown as 001, not the text "001".
    const QString xlsx = m_pasta.filePath(QStringLiteral("precos.xlsx"));
    ExportarXLSX(m_rel, xlsx);
    bool ausente = false;
    const QList<QStringList> celulas = vztest::LerXlsxOpenpyxl(xlsx, &ausente);
    // A machine without the reader skips the test instead of failing it.
    if (ausente)
      QSKIP("reader not installed (python3-openpyxl)");
    QCOMPARE(celulas.size(), 3 * 2 + 110 + 1);
    const QString real = QStringLiteral("|\"R$ \"#,##0.00");
    // In this reader's result a row ends at its last filled cell, so the title row has one entry
    // where the CSV row has five.
    QCOMPARE(celulas.at(0), QStringList{QStringLiteral("s:Relação de Preços")});
    QCOMPARE(celulas.at(1), (QStringList{QStringLiteral("s:09/03/2026 14:30:05"), {}, {}, QStringLiteral("s:Página 1"),
                                         QStringLiteral("s:de 3")}));
    QCOMPARE(celulas.at(2), (QStringList{QStringLiteral("n:1|000"), QStringLiteral("s:Maçã Ç nº 1"), QStringLiteral("n:1000.5") + real}));
    QCOMPARE(celulas.last(), (QStringList{QStringLiteral("s:Total geral"), {}, QStringLiteral("n:6108052.5") + real}));
  }

  void pdfHasThreePages()
  {
    const QString arquivo = m_pasta.filePath(QStringLiteral("precos.pdf"));
    ExportarPDF(m_rel, arquivo);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QVERIFY(pdf.startsWith("%PDF"));
    // The character after "/Page" is part of the search, so the "/Type /Pages" node of the page
    // tree is not counted as a page.
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3);
  }

  void otherFormatsCarryTheLines()
  {
    const QString xml = m_pasta.filePath(QStringLiteral("p.xml")), html = m_pasta.filePath(QStringLiteral("p.html")),
                  rtf = m_pasta.filePath(QStringLiteral("p.rtf")), png = m_pasta.filePath(QStringLiteral("p.png"));
    ExportarXML(m_rel, xml);
    ExportarHTML(m_rel, html);
    ExportarRTF(m_rel, rtf);
    // A PNG holds one page, so the export returns one file name per page and adds the page number
    // to the chosen name, as in "p-3.png".
    QCOMPARE(ExportarPNG(m_rel, png, 50).size(), 3);
    QFile x(xml), h(html), r(rtf);
    QVERIFY(x.open(QIODevice::ReadOnly) && h.open(QIODevice::ReadOnly) && r.open(QIODevice::ReadOnly));
    const QByteArray xb = x.readAll();
    QVERIFY(xb.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(xb.contains(QStringLiteral("<celula>Maçã Ç nº 7</celula>").toUtf8()));
    // One table spans the three pages, which is what lets the columns stay aligned through the
    // whole report.
    QCOMPARE(QString::fromUtf8(h.readAll()).count(QStringLiteral("<table>")), 1);
    // RTF writes a letter outside ASCII as \' and its hexadecimal code: e7 is ç and e3 is ã.
    QVERIFY(r.readAll().contains("Ma\\'e7\\'e3 \\'c7"));
    QVERIFY(QFile::exists(m_pasta.filePath(QStringLiteral("p-3.png"))));
  }

  // The folder does not exist, so opening the file fails. That has to reach the caller as
  // EFileError, not end as a silent export.
  void aFileThatCannotBeWrittenIsAnError()
  {
    QVERIFY_THROWS_EXCEPTION(EFileError, ExportarCSV(m_rel, QStringLiteral("/nao/existe/p.csv")));
  }

  void cp1252RoundTrip()
  {
    const QString texto = QStringLiteral("Ação € “x” ñ");
    // The euro sign and the curly quotes sit at 80, 93 and 94, where Latin-1 has no printable
    // characters. A plain Latin-1 conversion would fail here.
    QCOMPARE(ParaCp1252(texto), QByteArray("A\xE7\xE3o \x80 \x93x\x94 \xF1"));
    QCOMPARE(DeCp1252(ParaCp1252(texto)), texto);
    // A character the code page lacks becomes "?", so the round trip holds only for texts that fit
    // in it.
    QCOMPARE(ParaCp1252(QStringLiteral("ẞ")), QByteArray("?"));
  }
};
VZ_TEST(TestRelatorioTresPaginas)

// Orders grouped by region and customer, with their items and the items' extras.
class TestRelatorioMestreDetalhe : public QObject
{
  Q_OBJECT
  std::unique_ptr<TDataSet> m_pedidos, m_itens, m_extras;
  // Prepared once for the class; the zebra test prepares it again and must end with the same
  // pages.
  TRelatorio m_rel;

  // Every text of the report, page by page, in order.
  QStringList Tudo() const
  {
    QStringList t;
    for (int i = 0; i < m_rel.PageCount(); ++i)
      t << m_rel.Textos(i);
    return t;
  }

private slots:
  // Builds four levels: region, customer, order and item, with extras below the items. The summary
  // follows, and its child band opens a page of its own.
  void initTestCase()
  {
    // The rows already come in order of region and customer, so each group is one unbroken run.
    m_pedidos = Tabela({{"id", QMetaType::Int}, {"regiao", QMetaType::QString}, {"cliente", QMetaType::QString}, {"total", QMetaType::Double}},
                       {{1, "Norte", "Ana", 10.0}, {2, "Norte", "Ana", 5.0}, {3, "Norte", "Bia", 7.0}, {4, "Sul", "Caio", 100.0}});
    // Order 2 has no items and item 11 is cancelled, which covers an empty sub-detail and the
    // struck-out font.
    m_itens = Tabela({{"id", QMetaType::Int}, {"pedido", QMetaType::Int}, {"produto", QMetaType::QString}, {"cancelado", QMetaType::Int}},
                     {{10, 1, "Pão", 0}, {11, 1, "Café", 1}, {12, 3, "Bolo", 0}, {13, 4, "Suco", 0}, {14, 4, "Água", 0}});
    m_extras = Tabela({{"id", QMetaType::Int}, {"item", QMetaType::Int}, {"nome", QMetaType::QString}},
                      {{100, 10, "Manteiga"}, {101, 10, "OCULTO"}, {102, 13, "Gelo"}});

    auto &cab = m_rel.AdicionarBanda(TRelTipoBanda::CabecalhoPagina, QStringLiteral("Cab"), 8);
    cab.Rotulo(QStringLiteral("T"), QRectF(0, 0, 80, 6), QStringLiteral("Pedidos"));
    // Added before the customer group, which makes it the outer one. The function gives the value
    // whose change closes one group and opens the next.
    auto &regiao = m_rel.AdicionarGrupo(QStringLiteral("GrupoRegiao"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("regiao")).Value(); }, 6, 6);
    regiao.Campo(QStringLiteral("Regiao"), QRectF(0, 0, 60, 5), QStringLiteral("regiao"));
    // The sum sits in the group's footer, so it covers the rows of that group and starts again for
    // the next.
    auto &somaRegiao = Elemento(*regiao.Rodape, TRelTipoElemento::Soma, QStringLiteral("SomaRegiao"), QRectF(100, 0, 40, 5));
    somaRegiao.campo = QStringLiteral("total");
    somaRegiao.mascara = QStringLiteral("\"Região\" #,##0.00");
    auto &cliente = m_rel.AdicionarGrupo(QStringLiteral("GrupoCliente"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("cliente")).Value(); }, 6, 6);
    cliente.Campo(QStringLiteral("Cliente"), QRectF(5, 0, 60, 5), QStringLiteral("cliente"));
    auto &somaCliente = Elemento(*cliente.Rodape, TRelTipoElemento::Soma, QStringLiteral("SomaCliente"), QRectF(100, 0, 40, 5));
    somaCliente.campo = QStringLiteral("total");
    somaCliente.mascara = QStringLiteral("Cliente #,##0.00");
    auto &det = m_rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Pedido"), 5);
    det.Dados = m_pedidos.get();
    det.Campo(QStringLiteral("Id"), QRectF(10, 0, 20, 5), QStringLiteral("id"), QStringLiteral("\"Pedido \"0"));
    ZebrarBanda(det);
    // The link reads the master's "id" and picks the item rows whose "pedido" holds the same
    // value.
    auto &item = m_rel.AdicionarSubDetalhe(det, QStringLiteral("Item"), 5, *m_itens, QStringLiteral("id"), QStringLiteral("pedido"));
    item.Campo(QStringLiteral("Produto"), QRectF(20, 0, 40, 5), QStringLiteral("produto"));
    // Called with the band's data on the row about to be printed. It sets the font for both
    // outcomes, because the element is reused: a strike-out set for Café would otherwise still be
    // there for Bolo.
    item.AntesImprimir = [](TRelBanda &b, int) {
      b.Elemento(QStringLiteral("Produto"))->fonte.setStrikeOut(b.Dados->FieldByName(QStringLiteral("cancelado")).AsInteger() == 1);
      return true;
    };
    auto &extra = m_rel.AdicionarSubDetalhe(item, QStringLiteral("Extra"), 5, *m_extras, QStringLiteral("id"), QStringLiteral("item"));
    extra.Campo(QStringLiteral("Extra"), QRectF(30, 0, 40, 5), QStringLiteral("nome"));
    // A height of 0 keeps the row out of the print. The other branch has to set 5 again, or the
    // extras after "OCULTO" would stay hidden too.
    extra.AntesImprimir = [](TRelBanda &b, int) {
      b.SetAltura(b.Dados->FieldByName(QStringLiteral("nome")).AsString() == QStringLiteral("OCULTO") ? 0 : 5);
      return true;
    };
    auto &sum = m_rel.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("Sumario"), 6);
    auto &conta = Elemento(sum, TRelTipoElemento::Contagem, QStringLiteral("Pedidos"), QRectF(0, 0, 60, 5), QStringLiteral("[COUNT] "));
    conta.escopo = TRelEscopo::Relatorio;
    auto &contaItens = Elemento(sum, TRelTipoElemento::Contagem, QStringLiteral("Itens"), QRectF(70, 0, 60, 5), QStringLiteral("Itens "));
    contaItens.escopo = TRelEscopo::Relatorio;
    // Counts the rows of the named band instead of the orders. All five items count, the cancelled
    // one included.
    contaItens.bandaDados = QStringLiteral("Item");
    auto &filho = sum.AdicionarFilho(QStringLiteral("SumarioFilho"), 10);
    filho.NovaPagina = true;
    filho.Rotulo(QStringLiteral("Assinatura"), QRectF(0, 0, 80, 5), QStringLiteral("Assinatura do gerente"));
    m_rel.Prepare();
  }

  void groupsNestAndTheirSumsResetAfterEachFooter()
  {
    // Ana's orders give 10 + 5 = 15 and Bia's 7, so the region closes with 22. If a sum were not
    // reset after its footer, Bia would show 22 and the region Sul 122.
    const QStringList esperado = {
      QStringLiteral("Pedidos"), QStringLiteral("Norte"), QStringLiteral("Ana"),
      QStringLiteral("Pedido 1"), QStringLiteral("Pão"), QStringLiteral("Manteiga"), QStringLiteral("Café"),
      QStringLiteral("Pedido 2"), QStringLiteral("Cliente 15,00"),
      QStringLiteral("Bia"), QStringLiteral("Pedido 3"), QStringLiteral("Bolo"), QStringLiteral("Cliente 7,00"),
      QStringLiteral("Região 22,00"),
      QStringLiteral("Sul"), QStringLiteral("Caio"), QStringLiteral("Pedido 4"), QStringLiteral("Suco"), QStringLiteral("Gelo"),
      QStringLiteral("Água"), QStringLiteral("Cliente 100,00"), QStringLiteral("Região 100,00"),
      QStringLiteral("[COUNT] 4"), QStringLiteral("Itens 5"),
      QStringLiteral("Pedidos"), QStringLiteral("Assinatura do gerente")};
    QCOMPARE(Tudo(), esperado);
  }

  // The child band leaves the first page although there may be room on it. The page header is
  // printed again above it.
  void summaryChildStartsAPageOfItsOwn()
  {
    QCOMPARE(m_rel.PageCount(), 2);
    QCOMPARE(m_rel.Textos(1), (QStringList{QStringLiteral("Pedidos"), QStringLiteral("Assinatura do gerente")}));
  }

  void cancelledItemIsStruckOut()
  {
    // Keyed by the text, so the lookup works because Café and Pão each appear once on the page.
    QHash<QString, bool> riscado;
    for (const auto &it : m_rel.Pagina(0).itens)
      riscado[it.texto] = it.fonte.strikeOut();
    QCOMPARE(riscado.value(QStringLiteral("Café")), true);
    QCOMPARE(riscado.value(QStringLiteral("Pão")), false);
  }

  void zebraAlternatesAndStartsAgainInASecondPrint()
  {
    // Pairs each filled rectangle with the text of the item right after it, which relies on the
    // row's background being laid out just before its first text.
    auto cores = [this] {
      QStringList c;
      const auto &itens = m_rel.Pagina(0).itens;
      for (size_t i = 0; i < itens.size(); ++i)
        if (itens[i].tipo == TRelItem::Retangulo && itens[i].fundo.isValid())
          c << itens[i].fundo.name() + u':' + itens[i + 1].texto;
      return c;
    };
    const QStringList primeira = cores();
    // The colours do not start again with a group: Pedido 4 opens the region Sul and is still
    // white after the grey Pedido 3.
    QCOMPARE(primeira, (QStringList{QStringLiteral("#eeeeee:Pedido 1"), QStringLiteral("#ffffff:Pedido 2"),
                                    QStringLiteral("#eeeeee:Pedido 3"), QStringLiteral("#ffffff:Pedido 4")}));
    m_rel.Prepare();
    QCOMPARE(cores(), primeira);
    // Still two pages, so a second Prepare replaces the earlier pages instead of adding to them.
    QCOMPARE(m_rel.PageCount(), 2);
  }
};
VZ_TEST(TestRelatorioMestreDetalhe)

// Page breaks: memos that split, groups kept together and repeated, empty data, A5 landscape.
class TestRelatorioPaginacao : public QObject
{
  Q_OBJECT
private slots:
  // The band is 5 high but its memo has 80 lines, so it grows past the page and has to be cut
  // between lines. Joining the texts of both pages must give back the 80 lines in order, with none
  // lost or doubled at the break.
  void memoSplitsAcrossPages()
  {
    TRelatorio rel;
    rel.SetTamanho(TRelatorio::Papel::A5);
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 5);
    TRelElemento memo;
    memo.tipo = TRelTipoElemento::Memo;
    memo.area = QRectF(0, 0, 100, 5);
    memo.fonte = QFont(QStringLiteral("Courier New"), 10);
    QStringList linhas;
    for (int i = 1; i <= 80; ++i)
      linhas << QStringLiteral("linha %1").arg(i);
    memo.texto = linhas.join(u'\n');
    det.Adicionar(memo);
    rel.Prepare();
    QCOMPARE(rel.PageCount(), 2);
    QStringList todas = rel.Textos(0) + rel.Textos(1);
    QCOMPARE(todas, linhas);
  }

  // With 10 mm margins an A4 page has 277 mm. The 10 mm header leaves 267, which is 53 rows of 5
  // mm. Rows are numbered from 0, so the next page begins with 53. In the second case header A and
  // 51 rows take 265 mm; header B would reach 275 and leave 2 mm, too little for a row, so B and
  // row 51 move on together.
  void groupRepeatsOnNewPageAndKeepsTogether_data()
  {
    QTest::addColumn<int>("linhasA");
    QTest::addColumn<QStringList>("inicioPagina2");
    // 53 rows fill the first page under the header: the 54th goes on under a repeated header.
    QTest::newRow("grupo repetido") << 60 << QStringList{QStringLiteral("A"), QStringLiteral("53")};
    // Group B's header would stay alone at the page's foot: it starts the next page.
    QTest::newRow("mantido junto") << 51 << QStringList{QStringLiteral("B"), QStringLiteral("51")};
  }

  void groupRepeatsOnNewPageAndKeepsTogether()
  {
    QFETCH(int, linhasA);
    QFETCH(QStringList, inicioPagina2);
    QList<QVariantList> linhas;
    // Group B has five rows in both cases, and the numbers run on across the two groups.
    for (int i = 0; i < linhasA + 5; ++i)
      linhas << QVariantList{i < linhasA ? QStringLiteral("A") : QStringLiteral("B"), i};
    auto ds = Tabela({{"g", QMetaType::QString}, {"n", QMetaType::Int}}, linhas);
    TRelatorio rel;
    auto &g = rel.AdicionarGrupo(QStringLiteral("G"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("g")).Value(); }, 10, 0);
    g.Campo(QStringLiteral("Nome"), QRectF(0, 0, 20, 5), QStringLiteral("g"), {});
    g.RepetirNovaPagina = true;
    g.ManterJunto = true;
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 5);
    det.Dados = ds.get();
    det.Campo(QStringLiteral("N"), QRectF(30, 0, 20, 5), QStringLiteral("n"));
    rel.Prepare();
    QCOMPARE(rel.PageCount(), 2);
    // The first two texts of the second page tell the cases apart: which header is on top and
    // which row follows it.
    QCOMPARE(rel.Textos(1).mid(0, 2), inicioPagina2);
  }

  // The order of the texts is the point. Printed once, the headings stand above the first group;
  // printed per group, they come under each group's own header.
  void columnHeadersOnceOrUnderEveryGroup_data()
  {
    QTest::addColumn<bool>("porGrupo");
    QTest::addColumn<QStringList>("textos");
    QTest::newRow("uma vez") << false << QStringList{"Colunas", "A", "1", "B", "2"};
    QTest::newRow("em cada grupo") << true << QStringList{"A", "Colunas", "1", "B", "Colunas", "2"};
  }

  void columnHeadersOnceOrUnderEveryGroup()
  {
    QFETCH(bool, porGrupo);
    QFETCH(QStringList, textos);
    auto ds = Tabela({{"g", QMetaType::QString}, {"n", QMetaType::Int}}, {{"A", 1}, {"B", 2}});
    TRelatorio rel;
    auto &colunas = rel.AdicionarBanda(TRelTipoBanda::CabecalhoColunas, QStringLiteral("Colunas"), 5);
    colunas.Rotulo(QStringLiteral("T"), QRectF(0, 0, 30, 5), QStringLiteral("Colunas"));
    colunas.ColunasPorGrupo = porGrupo;
    rel.AdicionarGrupo(QStringLiteral("G"), [](TDataSet &d) { return d.FieldByName(QStringLiteral("g")).Value(); }, 5, 0)
        .Campo(QStringLiteral("G"), QRectF(0, 0, 20, 5), QStringLiteral("g"));
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 5);
    det.Dados = ds.get();
    det.Campo(QStringLiteral("N"), QRectF(30, 0, 20, 5), QStringLiteral("n"));
    rel.Prepare();
    QCOMPARE(rel.Textos(0), textos);
  }

  void shapesShadesImagesAndVerticalText()
  {
    TRelatorio rel;
    auto &b = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("D"), 40);
    // Each element shows one thing in the checks below: the shaded frame and the image by their
    // pixels, the vertical text by being one single text.
    auto &celula = Elemento(b, TRelTipoElemento::Quadro, QStringLiteral("Celula"), QRectF(0, 0, 30, 10));
    celula.fundo = QColor(238, 238, 238);
    Elemento(b, TRelTipoElemento::Linha, QStringLiteral("Linha"), QRectF(0, 12, 100, 0));
    Elemento(b, TRelTipoElemento::Vertical, QStringLiteral("Vertical"), QRectF(120, 0, 6, 30), QStringLiteral("ABC"));
    auto &img = Elemento(b, TRelTipoElemento::Imagem, QStringLiteral("Barras"), QRectF(40, 14, 40, 20));
    // At 4:1 the image fills the 40 mm width and only 10 of the 20 mm height. Centred, it covers
    // 19 to 29 mm in the band, or 29 to 39 mm on the page with the top margin.
    img.imagem = QImage(200, 50, QImage::Format_RGB32);
    img.imagem.fill(Qt::black);
    auto &oculto = b.Rotulo(QStringLiteral("Oculto"), QRectF(0, 20, 30, 5), QStringLiteral("não sai"));
    // A hidden element leaves no text, so "ABC" is the only one on the page.
    oculto.visivel = false;
    rel.Prepare();
    QCOMPARE(rel.Textos(0), QStringList{QStringLiteral("ABC")});
    // 10 px a millimetre: the shaded cell, and the image kept at 4:1 and centred in its 40 × 20 frame.
    const QImage pagina = rel.ImagemPagina(0, 254);
    QCOMPARE(pagina.pixelColor(150, 150), QColor(238, 238, 238));
    QCOMPARE(pagina.pixelColor(700, 300), QColor(Qt::black));
    // This point is 26 mm down the page, inside the image's frame but above the image, so it has
    // to stay white. Stretching the image would turn it black.
    QCOMPARE(pagina.pixelColor(700, 260), QColor(Qt::white));
  }

  void emptyDataPrintsHeadersUnlessTold()
  {
    auto ds = Tabela({{"n", QMetaType::Int}}, {});
    TRelatorio rel;
    // The orientation is set before the paper size here, and the page must still come out 210 wide
    // and 148 high.
    rel.SetOrientacao(QPageLayout::Landscape);
    rel.SetTamanho(TRelatorio::Papel::A5);
    QCOMPARE(rel.TamanhoPagina(), QSizeF(210, 148));
    rel.AdicionarBanda(TRelTipoBanda::CabecalhoPagina, QStringLiteral("C"), 5).Rotulo(QStringLiteral("T"), QRectF(0, 0, 40, 5), QStringLiteral("Vazio"));
    rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("D"), 5).Dados = ds.get();
    rel.Prepare();
    QCOMPARE(rel.PageCount(), 1);
    QCOMPARE(rel.Textos(0), QStringList{QStringLiteral("Vazio")});
    // Turns the single page with its header into no page at all. The second Prepare also has to
    // drop the page left by the first.
    rel.ImprimirSeVazio = false;
    rel.Prepare();
    QCOMPARE(rel.PageCount(), 0);
  }
};
VZ_TEST(TestRelatorioPaginacao)


namespace {

// The bars of a barcode element laid out on page 0, as a string of modules ("1" bar, "0" space).
QString Modulos(const TRelatorio &rel, double modulo)
{
  // Takes black rectangles to be bars, so the page must not hold any other black rectangle. The
  // bars are expected from left to right.
  std::vector<QRectF> barras;
  for (const TRelItem &it : rel.Pagina(0).itens)
    if (it.tipo == TRelItem::Retangulo && it.fundo == QColor(Qt::black))
      barras.push_back(it.area);
  if (barras.empty())
    return {};
  // Positions are measured from the first bar, so where the element stands on the page does not
  // matter.
  const double x0 = barras.front().x();
  QString m;
  for (const QRectF &b : barras) {
    // Rounding absorbs the small errors of positions in millimetres. With a module of 0.5, bars at
    // 0 to 0.5 and 1.0 to 1.5 become modules 0 to 1 and 2 to 3, which gives "101".
    const int ini = int(std::lround((b.x() - x0) / modulo));
    const int fim = int(std::lround((b.right() - x0) / modulo));
    // The gap before a bar is filled with zeros, then the bar itself with ones. Blank space after
    // the last bar is not represented.
    while (m.size() < ini)
      m += u'0';
    while (m.size() < fim)
      m += u'1';
  }
  return m;
}

} // namespace

// Elements drawn from data: barcodes and memos wrapped by the font's own widths.
class TestRelatorioElementos : public QObject
{
  Q_OBJECT
private slots:
  void ean13BarsFollowTheStandardTables()
  {
    auto ds = Tabela({{"cod", QMetaType::QString}}, {{"4006381333931"}});
    TRelatorio rel;
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 20);
    det.Dados = ds.get();
    // The element is 95 × 0.5 = 47.5 wide for the 95 modules of an EAN-13, so each module is
    // exactly 0.5 and can be read back without a remainder.
    auto &cb = Elemento(det, TRelTipoElemento::CodigoBarras, QStringLiteral("Barras"), QRectF(10, 2, 95 * 0.5, 15));
    cb.campo = QStringLiteral("cod");
    cb.simbologia = TRelCodigoBarras::EAN13;
    rel.Prepare();
    const QString m = Modulos(rel, 0.5);
    // 3 for the left guard, 42 for six digits, 5 for the centre guard, 42 for six more digits and
    // 3 for the right guard make 95.
    QCOMPARE(m.size(), 95);
    QCOMPARE(m.left(3), QStringLiteral("101"));
    QCOMPARE(m.mid(45, 5), QStringLiteral("01010"));
    QCOMPARE(m.right(3), QStringLiteral("101"));
    // Right half "333931" in the R codes of the standard.
    const QStringList r{"1110010", "1100110", "1101100", "1000010", "1011100",
                        "1001110", "1010000", "1000100", "1001000", "1110100"};
    QString direita;
    for (QChar d : QStringLiteral("333931"))
      direita += r[d.digitValue()];
    // The right half starts after 3 + 42 + 5 = 50 modules and takes 7 modules for each of its six
    // digits.
    QCOMPARE(m.mid(50, 42), direita);
    // Every bar stands on the band at the element's height.
    for (const TRelItem &it : rel.Pagina(0).itens)
      if (it.tipo == TRelItem::Retangulo && it.fundo == QColor(Qt::black))
        QCOMPARE(it.area.height(), 15.0);
  }

  void code128EndsWithTheStopPattern()
  {
    TRelatorio rel;
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 20);
    // No symbology is set on this element, so the test also shows that Code 128 is the default.
    Elemento(det, TRelTipoElemento::CodigoBarras, QStringLiteral("Barras"), QRectF(0, 0, 48, 10), QStringLiteral("123456"));
    rel.Prepare();
    // Generated a second time only to learn the width in modules. Dividing the element's 48 by it
    // gives the module size that Modulos needs.
    const TBarrasCodigo b = GerarCodigoBarras(TRelCodigoBarras::Code128, QStringLiteral("123456"));
    // Start, three digit pairs, check symbol: 11 modules each, then the 13-module stop.
    QCOMPARE(b.largura, 5 * 11 + 13.0);
    const QString m = Modulos(rel, 48 / b.largura);
    // All 68 modules are found, since the symbol both starts and ends with a bar and nothing is
    // lost at the edges.
    QCOMPARE(m.size(), 68);
    QCOMPARE(m.right(13), QStringLiteral("1100011101011"));
  }

  void badBarcodeDataIsRefused_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("dados");
    // The valid code used above ends in 1; with 2 the check digit no longer agrees with the other
    // twelve.
    QTest::newRow("dígito verificador errado") << int(TRelCodigoBarras::EAN13) << QStringLiteral("4006381333932");
    QTest::newRow("letra no EAN") << int(TRelCodigoBarras::EAN13) << QStringLiteral("400638133393A");
    // Twelve digits are refused as well: the missing check digit is not worked out for the caller.
    QTest::newRow("EAN curto") << int(TRelCodigoBarras::EAN13) << QStringLiteral("400638133393");
    QTest::newRow("vazio") << int(TRelCodigoBarras::Code128) << QString();
    // Interleaved 2 of 5 encodes digits in pairs, so an odd count is an error here and is not
    // padded with a zero.
    QTest::newRow("2 de 5 ímpar") << int(TRelCodigoBarras::Interleaved2of5) << QStringLiteral("123");
    QTest::newRow("letra no 2 de 5") << int(TRelCodigoBarras::Interleaved2of5) << QStringLiteral("12A4");
  }

  void badBarcodeDataIsRefused()
  {
    QFETCH(int, tipo);
    QFETCH(QString, dados);
    QVERIFY_THROWS_EXCEPTION(Exception, GerarCodigoBarras(TRelCodigoBarras(tipo), dados));
  }

  void pageFooterOnEveryPageAndPrinterRange()
  {
    QList<QVariantList> linhas;
    for (int i = 1; i <= 60; ++i)
      linhas << QVariantList{i};
    auto ds = Tabela({{"n", QMetaType::Int}}, linhas);
    TRelatorio rel;
    rel.SetTamanho(TRelatorio::Papel::A5);
    rel.SetOrientacao(QPageLayout::Landscape);
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 5);
    det.Dados = ds.get();
    det.Campo(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("n"));
    auto &rodape = rel.AdicionarBanda(TRelTipoBanda::RodapePagina, QStringLiteral("Rodape"), 8);
    // The marker [Page#] is replaced by the page's own number and the total goes at the end,
    // giving "Rodapé 1 de 3".
    Elemento(rodape, TRelTipoElemento::TotalPaginas, QStringLiteral("Pag"), QRectF(0, 2, 60, 5),
             QStringLiteral("Rodapé [Page#] de "));
    rel.Prepare();
    // 148 mm less two 10 mm margins and the 8 mm footer leave 24 rows a page.
    QCOMPARE(rel.PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
      const auto ls = rel.LinhasPosicionadas(i);
      QCOMPARE(ls.last().first().second, QStringLiteral("Rodapé %1 de 3").arg(i + 1));
      // The footer counts as one line: 24 rows and the footer make 25, and the 12 rows left for
      // the third page make 13.
      QCOMPARE(ls.size(), i < 2 ? 25 : 13);
    }

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("impresso.pdf"));
    QPrinter impressora(QPrinter::HighResolution);
    // Printing to a PDF file exercises the printer path without a real printer.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(arquivo);
    PrepararImpressora(rel, impressora);
    impressora.setPrintRange(QPrinter::PageRange);
    // The range reaches beyond the three pages, so pages 2 and 3 are printed and the rest of the
    // range is ignored.
    impressora.setFromTo(2, 9);
    ImprimirRelatorio(rel, impressora);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
    // A5 landscape in points.
    const auto caixa = QRegularExpression(QStringLiteral("/MediaBox \\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"))
                           .match(QString::fromLatin1(pdf));
    QVERIFY(caixa.hasMatch());
    // 210 mm / 25.4 × 72 gives 595.3 points and 148 mm gives 419.5, which round to 595 and 420.
    // The paper set on the printer therefore follows the report.
    QCOMPARE(std::lround(caixa.captured(1).toDouble()), 595L);
    QCOMPARE(std::lround(caixa.captured(2).toDouble()), 420L);
  }

  // The text mixes very wide and very narrow letters and has one word longer than a line. Wrapping
  // by an average width would push some lines over the 60 mm frame, and the long word has to be
  // cut inside.
  void proportionalMemoLinesFitTheirFrame()
  {
    TRelatorio rel;
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 5);
    TRelElemento memo;
    memo.tipo = TRelTipoElemento::Memo;
    memo.area = QRectF(0, 0, 60, 5);
    memo.fonte = QFont(QStringLiteral("Arial"), 10);
    const QString texto = QStringLiteral(
        "Mmmm WWWW iiii llll mmmm wwww: larguras diferentes de letras pedem medidas da própria fonte, "
        "não uma média, para que nenhuma linha passe da borda do quadro nem sobre espaço demais. "
        "Umapalavracomprida-sem-brancos-que-nao-cabe-inteira-em-uma-linha-do-quadro-de-sessenta.");
    memo.texto = texto;
    det.Adicionar(memo);
    rel.Prepare();
    // Joining and splitting again gives one entry per line, even if a text should hold several.
    const QStringList linhas = rel.Textos(0).join(u'\n').split(u'\n');
    QVERIFY(linhas.size() > 3);
    QImage ref(1, 1, QImage::Format_Mono);
    // At 1200 dots per inch the image is a fine measuring device: widths come out in 1/1200 inch,
    // and × 25.4 / 1200 turns them into millimetres.
    ref.setDotsPerMeterX(int(1200 / 0.0254));
    ref.setDotsPerMeterY(int(1200 / 0.0254));
    const QFontMetricsF fm(memo.fonte, &ref);
    for (const QString &l : linhas)
      QVERIFY2(fm.horizontalAdvance(l) * 25.4 / 1200 <= 60.0, qPrintable(l));
    // Nothing lost or repeated: the lines give back the text, blanks at the breaks aside.
    QString junto = linhas.join(QString());
    QString semBrancos = texto;
    // Blanks are removed from both sides because a break may swallow one. Any other character that
    // was lost, doubled or added, such as a hyphen at the cut, would show.
    QCOMPARE(junto.remove(u' '), semBrancos.remove(u' '));
  }
};
VZ_TEST(TestRelatorioElementos)

// Sub-detail rows in any order of their link: each master takes its own in the detail's order, and
// a second run sees rows changed in between.
class TestRelatorioSubDetalheDesordenado : public QObject
{
  Q_OBJECT
private slots:
  void linhasDeCadaMestre()
  {
    auto mestres = Tabela({{"id", QMetaType::Int}}, {{1}, {2}, {3}});
    // The links come mixed, as 2, 1, 2, 1, 9. Item 9 has no master and must not be printed, while
    // master 3 has no items and is printed alone.
    auto itens = Tabela({{"mestre", QMetaType::Int}, {"nome", QMetaType::QString}},
                        {{2, "B1"}, {1, "A1"}, {2, "B2"}, {1, "A2"}, {9, "ORFAO"}});
    TRelatorio rel;
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Mestre"), 5);
    det.Dados = mestres.get();
    det.Campo(QStringLiteral("Id"), QRectF(0, 0, 20, 5), QStringLiteral("id"), QStringLiteral("\"M\"0"));
    auto &sub = rel.AdicionarSubDetalhe(det, QStringLiteral("Item"), 5, *itens, QStringLiteral("id"), QStringLiteral("mestre"));
    sub.Campo(QStringLiteral("Nome"), QRectF(20, 0, 40, 5), QStringLiteral("nome"));
    rel.Prepare();
    QCOMPARE(rel.Textos(0), (QStringList{QStringLiteral("M1"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("M2"),
                                          QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("M3")}));
    // Hands the orphan row to master 3, so the second run has to look up the links afresh instead
    // of using those of the first.
    itens->Last();
    itens->Edit();
    itens->FieldByName(QStringLiteral("mestre")).SetValue(3);
    itens->Post();
    rel.Prepare();
    // The first six texts stay the same, so position 6 is M3, now followed by its new item.
    QCOMPARE(rel.Textos(0).mid(6), (QStringList{QStringLiteral("M3"), QStringLiteral("ORFAO")}));
  }
};
VZ_TEST(TestRelatorioSubDetalheDesordenado)

// Amounts of every size and sign under the money masks the reports use side by side ("R$#,##0.00",
// "%2.2m", "#,##0.00"), read back by an outside reader: one plain number form in the whole file, as
// the spreadsheet holds them: "." before two decimals, no thousands separator, no currency sign, the
// minus in front, the code's leading zeros kept; texts and the sums' caption stay texts.
class TestExportacaoCsv : public QObject
{
  Q_OBJECT
private slots:
  void valoresNumaSoForma()
  {
    using namespace Qt::StringLiterals;
    // The comma in "Pão, de forma" has to survive as part of one cell. The amounts include zeros,
    // a cent, a negative million and a whole million, so separators, sign and decimals are each
    // put to the test.
    auto dados = Tabela({{"codigo", QMetaType::Int}, {"nome", QMetaType::QString}, {"bruto", QMetaType::Double},
                         {"desconto", QMetaType::Double}, {"liquido", QMetaType::Double}},
                        {{1, "Pão, de forma", 1262.5, 1250.0, 2812.5},
                         {2, "Troco", 0.01, 0.0, -3.75},
                         {3, "Atacado", 98765.43, -1234567.89, 1000000.0},
                         {4, "Zero", 0.0, 0.0, 0.0}});
    TRelatorio rel;
    auto &det = rel.AdicionarBanda(TRelTipoBanda::Detalhe, QStringLiteral("Det"), 5);
    det.Dados = dados.get();
    det.Campo(QStringLiteral("Codigo"), QRectF(0, 0, 15, 5), QStringLiteral("codigo"), QStringLiteral("000"));
    det.Campo(QStringLiteral("Nome"), QRectF(16, 0, 40, 5), QStringLiteral("nome"));
    const QList<std::pair<const char *, const char *>> colunas{{"bruto", "R$#,##0.00"}, {"desconto", "%2.2m"}, {"liquido", "#,##0.00"}};
    auto &sum = rel.AdicionarBanda(TRelTipoBanda::Sumario, QStringLiteral("Sum"), 6);
    sum.Rotulo(QStringLiteral("Rotulo"), QRectF(16, 0, 40, 5), QStringLiteral("Total geral"));
    double x = 60;
    // Each amount and its sum share the same left edge, starting at 60 and moving 42 for the next.
    // That is what puts the sum under its column in the file.
    for (const auto &[campo, mascara] : colunas) {
      det.Campo(QString::fromLatin1(campo), QRectF(x, 0, 40, 5), QString::fromLatin1(campo), QString::fromLatin1(mascara));
      auto &soma = Elemento(sum, TRelTipoElemento::Soma, u"Soma"_s + QString::fromLatin1(campo), QRectF(x, 0, 40, 5));
      soma.campo = QString::fromLatin1(campo);
      soma.mascara = QString::fromLatin1(mascara);
      x += 42;
    }
    rel.Prepare();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("valores.csv"));
    Exportar(rel, TFormatoExportacao::CSV, arquivo);
    const QList<QStringList> lido = vztest::LerCsvPython(arquivo);
    const QList<QStringList> esperado{
        {u"001"_s, u"Pão, de forma"_s, u"1262.50"_s, u"1250.00"_s, u"2812.50"_s},
        {u"002"_s, u"Troco"_s, u"0.01"_s, u"0.00"_s, u"-3.75"_s},
        {u"003"_s, u"Atacado"_s, u"98765.43"_s, u"-1234567.89"_s, u"1000000.00"_s},
        {u"004"_s, u"Zero"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s},
        {{}, u"Total geral"_s, u"100027.94"_s, u"-1233317.89"_s, u"1002808.75"_s}};
    // Compares the whole table, so an extra line or cell would show. The first sum is 1262.50 +
    // 0.01 + 98765.43 = 100027.94. The summary has nothing at the code's edge, so its first cell
    // is empty.
    QCOMPARE(lido, esperado);
  }
};
VZ_TEST(TestExportacaoCsv)

#include "tst_Relatorio.moc"
