#include "shell/screens/UfrmAbertura.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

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
  setFixedSize(500, 520);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *imagem = new QLabel(this);
  imagem->setObjectName(QStringLiteral("ACBrGIF1"));
  imagem->setPixmap(Imagem());
  imagem->setFixedSize(500, 500);
  layout->addWidget(imagem);
  fLabel1 = new QLabel(this);
  fLabel1->setObjectName(QStringLiteral("Label1"));
  fLabel1->setFixedHeight(19);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(16);
  fLabel1->setFont(f);
  layout->addWidget(fLabel1);
  if (const QScreen *tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void TfrmAbertura::showEvent(QShowEvent *event)
{
  fLabel1->setText(QStringLiteral("Inicializando..."));
  QWidget::showEvent(event);
}
