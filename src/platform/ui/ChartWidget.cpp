#include "platform/ui/ChartWidget.h"

#include "platform/report/Formatador.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <utility>

ChartWidget::ChartWidget(QWidget *parent) : QChartView(new QChart, parent)
{
  setRenderHint(QPainter::Antialiasing);
  chart()->legend()->setAlignment(Qt::AlignBottom);
  connect(chart(), &QChart::plotAreaChanged, this, [this] { PosicionarMarcas(); });
}

void ChartWidget::SetTitulo(const QString &titulo) { chart()->setTitle(titulo); }

void ChartWidget::SetDados(const QStringList &rotulos, const QList<Serie> &series)
{
  QChart *c = chart();
  for (QGraphicsSimpleTextItem *m : std::as_const(fMarcas))
    delete m;
  fMarcas.clear();
  c->removeAllSeries();
  for (QAbstractAxis *eixo : c->axes())
    c->removeAxis(eixo);
  fRotulos = rotulos;
  fSeries = series;

  double menor = 0, maior = 0;
  for (const Serie &s : series)
    for (double v : s.valores) {
      menor = std::min(menor, v);
      maior = std::max(maior, v);
    }
  if (maior == menor)
    maior = menor + 1;
  // Room above the highest value for its mark.
  const double folga = (maior - menor) * 0.12;

  auto *eixoX = new QBarCategoryAxis;
  eixoX->append(rotulos);
  auto *eixoY = new QValueAxis;
  eixoY->setRange(menor < 0 ? menor - folga : 0, maior + folga);
  eixoY->setLabelFormat(QStringLiteral("%.0f"));
  c->addAxis(eixoX, Qt::AlignBottom);
  c->addAxis(eixoY, Qt::AlignLeft);

  QList<QAbstractSeries *> criadas;
  if (fTipo == Tipo::Barras) {
    auto *barras = new QBarSeries;
    for (const Serie &s : series) {
      auto *conjunto = new QBarSet(s.nome);
      conjunto->setColor(s.cor);
      for (double v : s.valores)
        *conjunto << v;
      barras->append(conjunto);
    }
    criadas << barras;
  } else {
    for (const Serie &s : series) {
      auto *linha = new QLineSeries;
      linha->setName(s.nome);
      QPen caneta(s.cor);
      caneta.setWidth(fLargura);
      linha->setPen(caneta);
      for (int i = 0; i < s.valores.size(); ++i)
        linha->append(i, s.valores[i]);
      criadas << linha;
    }
  }
  for (QAbstractSeries *s : criadas) {
    c->addSeries(s);
    s->attachAxis(eixoX);
    s->attachAxis(eixoY);
  }
  for (const Serie &s : series)
    for (double v : s.valores) {
      auto *marca = new QGraphicsSimpleTextItem(FormatarNumero(v, fMascara), c);
      QFont f = marca->font();
      f.setPointSize(7);
      marca->setFont(f);
      fMarcas << marca;
    }
  PosicionarMarcas();
}

QStringList ChartWidget::Marcas() const
{
  QStringList textos;
  for (const QGraphicsSimpleTextItem *m : fMarcas)
    textos << m->text();
  return textos;
}

void ChartWidget::PosicionarMarcas()
{
  QChart *c = chart();
  if (fMarcas.isEmpty() || c->series().isEmpty())
    return;
  QAbstractSeries *base = c->series().constFirst();
  const int nSeries = int(fSeries.size());
  int k = 0;
  for (int s = 0; s < nSeries; ++s)
    for (int i = 0; i < fSeries[s].valores.size() && k < fMarcas.size(); ++i, ++k) {
      const double v = fSeries[s].valores[i];
      double x = i;
      if (fTipo == Tipo::Barras) {
        // The series' bars share half of a category's width, side by side.
        const auto *barras = static_cast<QBarSeries *>(base);
        const double largura = barras->barWidth();
        x = i - largura / 2 + largura * (s + 0.5) / nSeries;
      } else {
        base = c->series().at(s);
      }
      const QPointF p = c->mapToPosition(QPointF(x, v), base);
      QGraphicsSimpleTextItem *m = fMarcas[k];
      const QRectF r = m->boundingRect();
      m->setPos(p.x() - r.width() / 2, p.y() - r.height() - 2);
    }
}

void ChartWidget::resizeEvent(QResizeEvent *evento)
{
  QChartView::resizeEvent(evento);
  PosicionarMarcas();
}

QImage ChartWidget::Imagem(const QSize &tamanho)
{
  resize(tamanho);
  chart()->resize(tamanho);
  // Lay the chart out now: no event loop need run before the picture.
  if (chart()->layout())
    chart()->layout()->activate();
  PosicionarMarcas();
  QImage img(tamanho, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  scene()->render(&p, QRectF(QPointF(0, 0), tamanho), QRectF(QPointF(0, 0), tamanho));
  return img;
}
