#include "reports/screens/ImpressaoGrafico.h"

#include "platform/report/Relatorio.h"
#include "platform/report/Visualizador.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QImage>
#include <QPainter>

namespace {

// Drawn at twice the screen's size: sharp enough on paper, small enough to keep in memory. The
// chart is laid out first, so a screen never shown (or not yet painted) prints whole.
QImage FotoGrafico(QChartView &grafico)
{
  QSize tamanho = grafico.size();
  if (tamanho.width() < 100 || tamanho.height() < 100) {
    tamanho = QSize(800, 500);
    grafico.resize(tamanho);
  }
  grafico.chart()->resize(tamanho);
  if (grafico.chart()->layout())
    grafico.chart()->layout()->activate();
  QImage imagem(tamanho * 2, QImage::Format_RGB32);
  imagem.fill(Qt::white);
  QPainter p(&imagem);
  p.setRenderHint(QPainter::Antialiasing);
  grafico.scene()->render(&p, QRectF(imagem.rect()), QRectF(QPointF(0, 0), tamanho));
  return imagem;
}

} // namespace

std::unique_ptr<TRelatorio> RelatorioGrafico(QChartView &grafico, const QString &titulo)
{
  auto r = std::make_unique<TRelatorio>();
  r->SetTitulo(titulo);
  r->SetOrientacao(QPageLayout::Landscape);
  const QSizeF pagina = r->TamanhoPagina();
  const double largura = pagina.width() - 2 * r->Margem();
  // A hair under the page, so the band never spills onto a second one.
  const double altura = pagina.height() - 2 * r->Margem() - 1;
  TRelBanda &banda = r->AdicionarBanda(TRelTipoBanda::Titulo, QStringLiteral("bdGrafico"), altura);
  TRelElemento e;
  e.tipo = TRelTipoElemento::Imagem;
  e.nome = QStringLiteral("imgGrafico");
  e.area = QRectF(0, 0, largura, altura);
  e.imagem = FotoGrafico(grafico);
  banda.Adicionar(e);
  r->Prepare();
  return r;
}

void ImprimirGrafico(QChartView &grafico, const QString &titulo)
{
  const std::unique_ptr<TRelatorio> r = RelatorioGrafico(grafico, titulo);
  Visualizador().Visualizar(*r, true);
}
