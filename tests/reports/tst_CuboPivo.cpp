// The pivot of the cubes without a screen: sums per row and column key with their totals, the five
// summaries, value filters, the layout text, one recompute per batch, and the grid saved in the six
// export types read back by outside readers.
#include "ApoioCubo.h"
#include "reports/CuboPivo.h"
#include "core/Exceptions.h"
#include "reports/ExportacaoCubo.h"
#include "support/VzTest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void CuboAmostra(TCuboPivo &p)
{
  p.CarregarLinhas({u"Vendedor"_s, u"Mes"_s, u"Val Total"_s, u"Valor Un"_s},
                   {{u"ANA"_s, u"01 Jan"_s, 10.0, 2.0},
                    {u"ANA"_s, u"02 Feb"_s, 5.0, 4.0},
                    {u"BIA"_s, u"01 Jan"_s, 7.0, 6.0},
                    {u"BIA"_s, u"01 Jan"_s, 3.0, 8.0}});
  for (const QString &n : p.NomesFonte())
    p.AdicionarCampo(n, n);
}

// Reads a saved grid back with outside readers: a JSON list of rows, numbers as numbers, empty
// cells as "". Exit code 3 when a reader module is missing.
const char *kLeitorCubo = R"PY(
import sys, json
tipo, nome = sys.argv[1], sys.argv[2]
def num(t):
    try:
        return float(t)
    except ValueError:
        return t
try:
    if tipo == 'xls':
        import xlrd
        s = xlrd.open_workbook(nome).sheet_by_index(0)
        r = [[s.cell_value(i, j) for j in range(s.ncols)] for i in range(s.nrows)]
    elif tipo == 'xlsx':
        import openpyxl
        s = openpyxl.load_workbook(nome).worksheets[0]
        r = [[('' if c is None else c) for c in l] for l in s.iter_rows(values_only=True)]
    elif tipo in ('txt', 'csv'):
        import csv
        with open(nome, newline='', encoding='utf-8') as f:
            r = [[num(c) for c in l] for l in csv.reader(f, delimiter='\t' if tipo == 'txt' else ',')]
    elif tipo == 'xml':
        import xml.etree.ElementTree as ET
        r = [[(float(c.text) if c.get('tipo') == 'numero' else (c.text or '')) for c in l] for l in ET.parse(nome).getroot()]
    else:
        from html.parser import HTMLParser
        class P(HTMLParser):
            r, cel = [], None
            def handle_starttag(self, t, a):
                if t == 'tr': self.r.append([])
                if t == 'td': self.cel = ''
            def handle_data(self, d):
                if self.cel is not None: self.cel += d
            def handle_endtag(self, t):
                if t == 'td': self.r[-1].append(num(self.cel) if self.cel else ''); self.cel = None
        p = P(); p.feed(open(nome, encoding='utf-8').read()); r = p.r
except ImportError as e:
    print(e); sys.exit(3)
print(json.dumps(r))
)PY";

} // namespace

class TestCuboPivo : public QObject
{
  Q_OBJECT

private slots:
  void sumarios_data()
  {
    QTest::addColumn<int>("sumario");
    QTest::addColumn<QString>("esperado");
    const QString cab = u"Vendedor;01 Jan;02 Feb;Total Geral|"_s;
    QTest::newRow("count") << 0 << cab + u"ANA;1;1;2|BIA;2;;2|Total Geral;3;1;4"_s;
    QTest::newRow("sum") << 1 << cab + u"ANA;10;5;15|BIA;10;;10|Total Geral;20;5;25"_s;
    QTest::newRow("minimum") << 2 << cab + u"ANA;10;5;5|BIA;3;;3|Total Geral;3;5;3"_s;
    QTest::newRow("maximum") << 3 << cab + u"ANA;10;5;10|BIA;7;;7|Total Geral;10;5;10"_s;
    QTest::newRow("average") << 4 << cab + u"ANA;10;5;7.5|BIA;5;;5|Total Geral;6.66667;5;6.25"_s;
  }
  // Rows by seller, columns by month, one data field under each summary, totals included.
  void sumarios()
  {
    QFETCH(int, sumario);
    QFETCH(QString, esperado);
    TCuboPivo p;
    CuboAmostra(p);
    p.MoverCampo(u"Vendedor"_s, TAreaCubo::Linha);
    p.MoverCampo(u"Mes"_s, TAreaCubo::Coluna);
    p.MoverCampo(u"Val Total"_s, TAreaCubo::Dados);
    p.SetSumario(u"Val Total"_s, TSumarioCubo(sumario));
    QCOMPARE(TextoCelulasCubo(p), esperado);
  }

  // Two data fields get a header row of their own; no row field leaves the total row alone; a
  // caption "Valor Un" averages from the start; a value left out of the filter leaves the sums.
  void arranjos()
  {
    TCuboPivo p;
    CuboAmostra(p);
    QCOMPARE(p.Campos()[3].Sumario, TSumarioCubo::Media);
    QCOMPARE(p.Campos()[2].Sumario, TSumarioCubo::Somar);
    QCOMPARE(p.CamposNaArea(TAreaCubo::Filtro).size(), 4);
    p.MoverCampo(u"Mes"_s, TAreaCubo::Coluna);
    p.MoverCampo(u"Valor Un"_s, TAreaCubo::Dados);
    p.MoverCampo(u"Val Total"_s, TAreaCubo::Dados, 0);
    QCOMPARE(TextoCelulasCubo(p), u";01 Jan;01 Jan;02 Feb;02 Feb;Total Geral;Total Geral|"
                           ";Val Total;Valor Un;Val Total;Valor Un;Val Total;Valor Un|"
                           "Total Geral;20;5.33333;5;4;25;5"_s);
    p.SetExcluidos(u"Vendedor"_s, {u"BIA"_s});
    QCOMPARE(TextoCelulasCubo(p), u";01 Jan;01 Jan;02 Feb;02 Feb;Total Geral;Total Geral|"
                           ";Val Total;Valor Un;Val Total;Valor Un;Val Total;Valor Un|"
                           "Total Geral;10;2;5;4;15;3"_s);
    // Moving within an area reorders it; the order numbers stay dense.
    p.MoverCampo(u"Valor Un"_s, TAreaCubo::Dados, 0);
    const auto dados = p.CamposNaArea(TAreaCubo::Dados);
    QCOMPARE(dados[0].Nome, u"Valor Un"_s);
    QCOMPARE(dados[1].IndiceArea, 1);
  }

  // The layout goes into a fresh pivot over the same columns: areas, order, summaries, widths and
  // filter choices; a layout of another grid restores nothing; ours broken raises.
  void layout()
  {
    TCuboPivo a;
    CuboAmostra(a);
    a.MoverCampo(u"Vendedor"_s, TAreaCubo::Linha);
    a.MoverCampo(u"Mes"_s, TAreaCubo::Coluna);
    a.MoverCampo(u"Val Total"_s, TAreaCubo::Dados);
    a.SetSumario(u"Val Total"_s, TSumarioCubo::Maximo);
    a.SetLargura(u"Val Total"_s, 140);
    a.SetExcluidos(u"Mes"_s, {u"02 Feb"_s});
    const QString texto = a.Layout();

    TCuboPivo b;
    CuboAmostra(b);
    QVERIFY(b.RestaurarLayout(texto));
    QCOMPARE(TextoCelulasCubo(b), TextoCelulasCubo(a));
    QCOMPARE(b.Campos()[2].Largura, 140);
    QCOMPARE(b.Layout(), texto);

    TCuboPivo c;
    CuboAmostra(c);
    const QString antes = c.Layout();
    QVERIFY(!c.RestaurarLayout(u"[cxPivotGrid]\nFieldCount=4\n"_s));
    QVERIFY(!c.RestaurarLayout(u"{\"outro\": 1}"_s));
    QVERIFY(!c.RestaurarLayout(QString()));
    QCOMPARE(c.Layout(), antes);
    QVERIFY_THROWS_EXCEPTION(Exception, c.RestaurarLayout(u"{\"vz-cubo\": 1, \"campos\": ["_s));
  }

  // A batch of changes recomputes once, when it ends.
  void umCalculoPorLote()
  {
    TCuboPivo p;
    p.BeginUpdate();
    CuboAmostra(p);
    p.MoverCampo(u"Vendedor"_s, TAreaCubo::Linha);
    p.MoverCampo(u"Val Total"_s, TAreaCubo::Dados);
    p.SetSumario(u"Val Total"_s, TSumarioCubo::Contar);
    QCOMPARE(p.Calculos(), 0);
    p.EndUpdate();
    QCOMPARE(p.Calculos(), 1);
    QCOMPARE(p.rowCount(), 3);
  }

  // One arrangement saved in the six types and read back: the same cells in every file.
  void exportacoes_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("extensao");
    QTest::newRow("xls") << 1 << u"xls"_s;
    QTest::newRow("xlsx") << 2 << u"xlsx"_s;
    QTest::newRow("html") << 3 << u"html"_s;
    QTest::newRow("txt") << 4 << u"txt"_s;
    QTest::newRow("xml") << 5 << u"xml"_s;
    QTest::newRow("csv") << 6 << u"csv"_s;
  }
  void exportacoes()
  {
    QFETCH(int, tipo);
    QFETCH(QString, extensao);
    TCuboPivo p;
    p.CarregarLinhas({u"Vendedor"_s, u"Mes"_s, u"Val Total"_s},
                     {{u"JOSÉ, \"O\" ÁGUA"_s, u"01 Jan"_s, 10.25}, {u"ANA"_s, u"02 Feb"_s, 5.0}, {u"ANA"_s, u"01 Jan"_s, 1e6}});
    for (const QString &n : p.NomesFonte())
      p.AdicionarCampo(n, n);
    p.MoverCampo(u"Vendedor"_s, TAreaCubo::Linha);
    p.MoverCampo(u"Mes"_s, TAreaCubo::Coluna);
    p.MoverCampo(u"Val Total"_s, TAreaCubo::Dados);
    QTemporaryDir pasta;
    const QString arquivo = ArquivoExportacaoCubo(pasta.filePath(u"grade.txt"_s), TTipoExportacaoCubo(tipo));
    QCOMPARE(arquivo, pasta.filePath(u"grade."_s + extensao));
    ExportarCelulasCubo(p.Celulas(), TTipoExportacaoCubo(tipo), arquivo, u"Produtos por Venda"_s);

    QProcess py;
    py.start(u"python3"_s, {u"-c"_s, QString::fromUtf8(kLeitorCubo), extensao, arquivo});
    QVERIFY(py.waitForFinished(60000));
    if (py.exitCode() == 3)
      QSKIP(qPrintable(u"reader not installed (python3-xlrd, python3-openpyxl): "_s + QString::fromUtf8(py.readAllStandardOutput())));
    QCOMPARE(py.exitCode(), 0);
    const QJsonArray lido = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    const QList<QVariantList> esperado = p.Celulas();
    QCOMPARE(lido.size(), esperado.size());
    for (int l = 0; l < esperado.size(); ++l) {
      const QJsonArray linha = lido[l].toArray();
      for (int c = 0; c < esperado[l].size(); ++c) {
        const QVariant &e = esperado[l][c];
        const QJsonValue v = linha.at(c);
        if (e.typeId() == QMetaType::Double)
          QCOMPARE(v.toDouble(), e.toDouble());
        else
          QCOMPARE(v.toString(), e.toString());
      }
    }
  }

  // Past the older format's sheet the file is refused whole, not cut.
  void xlsAlemDoLimite()
  {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"largo.xls"_s);
    QVERIFY_THROWS_EXCEPTION(EFileError, ExportarCelulasCubo({QVariantList(257, 1.0)}, TTipoExportacaoCubo::Xls, arquivo, {}));
    QVERIFY(!QFile::exists(arquivo));
  }
};
VZ_TEST(TestCuboPivo)

#include "tst_CuboPivo.moc"
