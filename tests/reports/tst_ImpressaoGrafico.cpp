#include "reports/screens/ImpressaoGrafico.h"
#include "support/VisualizadorArquivos.h"
#include "support/VzTest.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QPieSeries>
#include <QTest>

using namespace Qt::StringLiterals;

// A chart printed as one landscape page: the picture keeps the chart's proportions and shows its
// colours; the preview gets it modal.
class TestImpressaoGrafico : public QObject
{
  Q_OBJECT

private slots:
  void umaPaginaDeitada()
  {
    QChartView grafico;
    grafico.resize(900, 450);
    auto *pizza = new QPieSeries;
    pizza->append(u"A"_s, 3)->setColor(QColor(200, 0, 0));
    pizza->append(u"Outros"_s, 1)->setColor(QColor(0, 0, 200));
    grafico.chart()->addSeries(pizza);
    grafico.chart()->setAnimationOptions(QChart::NoAnimation);

    const std::unique_ptr<TRelatorio> r = RelatorioGrafico(grafico, u"Percentual de vendas por vendedor"_s);
    QCOMPARE(r->PageCount(), 1);
    QCOMPARE(r->Orientacao(), QPageLayout::Landscape);
    QCOMPARE(r->Titulo(), u"Percentual de vendas por vendedor"_s);
    const QImage pagina = r->ImagemPagina(0, 50);
    pagina.save(QDir(vztest::ArtifactDir()).filePath(u"impressao-grafico.png"_s));
    QVERIFY(pagina.width() > pagina.height());
    // The picture fills the page's width at the chart's 2:1, centred: red and blue on the middle row,
    // white above and below the picture.
    int vermelhos = 0, azuis = 0;
    for (int x = 0; x < pagina.width(); ++x) {
      const QColor c = pagina.pixelColor(x, pagina.height() / 2);
      vermelhos += c.red() > 150 && c.green() < 60 && c.blue() < 60;
      azuis += c.blue() > 150 && c.red() < 60 && c.green() < 60;
    }
    QVERIFY(vermelhos > 0);
    QVERIFY(azuis > 0);
    QCOMPARE(pagina.pixelColor(pagina.width() / 2, 2), QColor(Qt::white));

    VisualizadorArquivos &v = VisualizadorArquivos::Instalar(vztest::ArtifactDir());
    ImprimirGrafico(grafico, u"Grafico"_s);
    QCOMPARE(v.chamadas.size(), 1);
    QVERIFY(v.chamadas.first().modal);
    QCOMPARE(v.chamadas.first().paginas, 1);
    VisualizadorArquivos::Desinstalar();
  }
};
VZ_TEST(TestImpressaoGrafico)

#include "tst_ImpressaoGrafico.moc"
