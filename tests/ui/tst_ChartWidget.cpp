#include "platform/ui/ChartWidget.h"
#include "support/ApoioTelas.h"
#include "support/VzTest.h"

#include <QBarSeries>
#include <QChart>
#include <QLineSeries>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// How many pixels of the picture are near that colour.
int PixelsDaCor(const QImage &img, const QColor &cor)
{
  int n = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      const QColor c = img.pixelColor(x, y);
      if (qAbs(c.red() - cor.red()) < 20 && qAbs(c.green() - cor.green()) < 20 && qAbs(c.blue() - cor.blue()) < 20)
        ++n;
    }
  return n;
}

} // namespace

// Bars of several series and lines of two, drawn without a screen, with every value written.
class TestChartWidget : public QObject
{
  Q_OBJECT
private slots:
  void barras()
  {
    ChartWidget g;
    g.SetTitulo(u"Periodo"_s);
    g.SetDados({u"01/2026"_s, u"02/2026"_s},
               {{u"RECEITAS"_s, Qt::blue, {1234.5, 0}}, {u"DESPESAS"_s, Qt::red, {200, 10.25}}, {u"LUCRO"_s, Qt::green, {1034.5, -10.25}}});
    // "#,###.##": thousands, decimals only when there are any, nothing for zero.
    QCOMPARE(g.Marcas(), (QStringList{u"1.234,5"_s, u""_s, u"200"_s, u"10,25"_s, u"1.034,5"_s, u"-10,25"_s}));
    QCOMPARE(g.chart()->series().size(), 1);
    QCOMPARE(static_cast<QBarSeries *>(g.chart()->series().first())->count(), 3);
    const QImage img = g.Imagem(QSize(640, 400));
    img.save(vztest::ArtifactDir() + u"/grafico_barras.png"_s);
    QVERIFY(PixelsDaCor(img, Qt::blue) > 200);
    QVERIFY(PixelsDaCor(img, Qt::red) > 20);
    // Replacing the data leaves no mark of the old.
    g.SetDados({u"A"_s}, {{u"X"_s, Qt::blue, {5}}});
    QCOMPARE(g.Marcas(), QStringList{u"5"_s});
  }

  void linhas()
  {
    ChartWidget g;
    g.SetTipo(ChartWidget::Tipo::Linhas);
    g.SetLarguraLinha(3);
    g.SetDados({u"01/03"_s, u"02/03"_s, u"03/03"_s},
               {{u"Previsto"_s, QColor(0, 255, 64), {100, 300, 200}}, {u"Realizado"_s, Qt::blue, {50, 60, 2500}}});
    QCOMPARE(g.chart()->series().size(), 2);
    auto *l = static_cast<QLineSeries *>(g.chart()->series().at(1));
    QCOMPARE(l->pen().width(), 3);
    QCOMPARE(l->count(), 3);
    QCOMPARE(g.Marcas().last(), u"2.500"_s);
    const QImage img = g.Imagem(QSize(640, 400));
    img.save(vztest::ArtifactDir() + u"/grafico_linhas.png"_s);
    QVERIFY(PixelsDaCor(img, QColor(0, 255, 64)) > 50);
  }
};
VZ_TEST(TestChartWidget)

#include "tst_ChartWidget.moc"
