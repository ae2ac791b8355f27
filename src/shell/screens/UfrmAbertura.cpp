#include "shell/screens/UfrmAbertura.h"

#include <QGuiApplication>
#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString gRecursoAnimacao = QStringLiteral(":/Abertura");

QPixmap Imagem()
{
  QPixmap p(500, 500);
  p.fill(QColor(0x1f, 0x3a, 0x5f));
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::white);
  QFont f(QStringLiteral("Sans Serif"));
  f.setPixelSize(56);
  f.setBold(true);
  g.setFont(f);
  g.drawText(QRect(0, 170, 500, 80), Qt::AlignCenter, QStringLiteral("Vorda ZELM"));
  f.setPixelSize(20);
  f.setBold(false);
  g.setFont(f);
  g.drawText(QRect(0, 250, 500, 40), Qt::AlignCenter, QStringLiteral("Gestão para bares e restaurantes"));
  return p;
}

} // namespace

TfrmAbertura::TfrmAbertura(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("frmAbertura"));
  // As wide as the picture; the status line below it wraps, and the window grows to show it.
  setFixedSize(500, 520);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *imagem = fGif = new QLabel(this);
  imagem->setObjectName(QStringLiteral("ACBrGIF1"));
  imagem->setPixmap(Imagem());
  imagem->setFixedSize(500, 500);
  layout->addWidget(imagem);
  fLabel1 = new QLabel(this);
  fLabel1->setObjectName(QStringLiteral("Label1"));
  fLabel1->setFixedHeight(19);
  fLabel1->setWordWrap(true);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(16);
  fLabel1->setFont(f);
  layout->addWidget(fLabel1);
  if (const QScreen *tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void TfrmAbertura::SetTexto(const QString &texto)
{
  fLabel1->setText(texto);
  const int altura = std::max(19, fLabel1->heightForWidth(500));
  fLabel1->setFixedHeight(altura);
  setFixedHeight(500 + altura);
  emit TextoMudou(texto);
}

void TfrmAbertura::SetRecursoAnimacao(const QString &recurso) { gRecursoAnimacao = recurso; }

void TfrmAbertura::showEvent(QShowEvent *event)
{
  SetTexto(QStringLiteral("Inicializando..."));
  QWidget::showEvent(event);
  if (fMovie || !fTocando)
    return;
  fMovie = new QMovie(gRecursoAnimacao, QByteArray(), this);
  if (!fMovie->isValid() || fMovie->frameCount() == 0) {
    ACBrGIF1Stop();
    return;
  }
  // Each frame is drawn over the picture, so the bar plays on the product's image.
  connect(fMovie, &QMovie::updated, this, [this] {
    QPixmap p = Imagem();
    QPainter g(&p);
    g.drawPixmap(0, 0, fMovie->currentPixmap());
    fGif->setPixmap(p);
  });
  // Once through: the last frame ends it, whatever loop count the file asks for.
  const int ultimo = fMovie->frameCount() - 1;
  connect(fMovie, &QMovie::frameChanged, this, [this, ultimo](int quadro) {
    if (quadro >= ultimo)
      ACBrGIF1Stop();
  });
  connect(fMovie, &QMovie::finished, this, &TfrmAbertura::ACBrGIF1Stop);
  connect(fMovie, &QMovie::error, this, &TfrmAbertura::ACBrGIF1Stop);
  fMovie->start();
}

void TfrmAbertura::ACBrGIF1Stop()
{
  if (fMovie && fMovie->state() != QMovie::NotRunning)
    fMovie->setPaused(true);
  fTocando = false;
}
