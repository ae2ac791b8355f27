/*
 * Paints the state pictures in code and hands them out as three shared lists. The list functions
 * call one painter function per kind of picture with a colour and flags; the painters start from
 * the same white square and add the bill mark last. A picture's position is the order's state, so
 * reordering or dropping an entry changes what a state shows. The first call needs a
 * QGuiApplication, because some pictures draw text.
 */
#include "qmc/ImagensQmc.h"

#include <QPainter>
#include <QPainterPath>

namespace ocupacao {

namespace {

QImage TelaBrancaQmc()
{
  // A QImage made from a size has uninitialised pixels, so the fill must come before any painting.
  QImage img(kLadoImagemQmc, kLadoImagemQmc, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  return img;
}

// The green bill with a dollar sign of a pre-billed order, bottom right.
void ContaQmc(QPainter &p)
{
  // Pen, brush and font are left changed, so callers draw the bill as their last step.
  p.setPen(QPen(QColor(0, 90, 0), 1));
  p.setBrush(QColor(60, 170, 60));
  p.drawRect(QRectF(44, 40, 26, 30));
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(20);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(44, 40, 26, 30), Qt::AlignCenter, QStringLiteral("$"));
}

QImage MesaQmc(const QColor &tampo, bool servida, bool conta)
{
  QImage img = TelaBrancaQmc();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Table top seen slightly from above, with two legs.
  p.setPen(QPen(tampo.darker(140), 2));
  p.setBrush(tampo);
  p.drawEllipse(QRectF(6, 22, 62, 26));
  p.drawRect(QRectF(16, 42, 5, 26));
  p.drawRect(QRectF(53, 42, 5, 26));
  if (servida) {
    // A plate and two glasses.
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawEllipse(QRectF(28, 27, 18, 10));
    p.setBrush(QColor(230, 120, 40));
    p.drawRect(QRectF(14, 14, 8, 16));
    p.setBrush(QColor(120, 60, 30));
    p.drawRect(QRectF(52, 12, 8, 18));
  }
  // The bill covers x 44 to 70 and y 40 to 70, so it hides the right leg (x 53 to 58, y 42 to 68).
  if (conta)
    ContaQmc(p);
  return img;
}

QImage CartaoQmc(const QColor &cor, bool conta)
{
  QImage img = TelaBrancaQmc();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(cor);
  p.drawRoundedRect(QRectF(8, 14, 58, 40), 5, 5);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(QPointF(14, 26), QPointF(58, 26));
  p.drawLine(QPointF(14, 34), QPointF(44, 34));
  if (conta)
    ContaQmc(p);
  return img;
}

QImage MotoQmc(const QColor &cor, bool conta)
{
  QImage img = TelaBrancaQmc();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(6, 44, 18, 18));
  p.drawEllipse(QRectF(48, 44, 18, 18));
  p.setPen(QPen(cor.darker(150), 1));
  p.setBrush(cor);
  QPainterPath corpo;
  corpo.moveTo(14, 48);
  corpo.lineTo(26, 34);
  corpo.lineTo(48, 34);
  corpo.lineTo(58, 50);
  corpo.lineTo(30, 52);
  corpo.closeSubpath();
  p.drawPath(corpo);
  // The delivery box and the handlebar.
  p.drawRect(QRectF(26, 18, 18, 16));
  p.setPen(QPen(cor, 3));
  p.drawLine(QPointF(52, 40), QPointF(56, 20));
  if (conta)
    ContaQmc(p);
  return img;
}

QImage GloboQmc()
{
  QImage img = TelaBrancaQmc();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 70, 160), 2));
  p.setBrush(QColor(120, 180, 240));
  // The circle's centre is 7 + 60 / 2 = 37, half of the side 74; the narrower ellipse and the
  // horizontal line share it.
  const QRectF globo(7, 7, 60, 60);
  p.drawEllipse(globo);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(22, 7, 30, 60));
  p.drawLine(QPointF(7, 37), QPointF(67, 37));
  p.setPen(QColor(0, 40, 110));
  QFont f = p.font();
  f.setPixelSize(17);
  f.setBold(true);
  p.setFont(f);
  p.drawText(globo, Qt::AlignCenter, QStringLiteral("WWW"));
  return img;
}

} // namespace

const QList<QImage> &ImgLstMesas()
{
  // Built once, on the first call, even with concurrent callers; the returned reference stays
  // valid until the program ends.
  static const QList<QImage> l = [] {
    const QColor cinza(150, 150, 150);
    // States 2 to 5 share this picture; QImage copies share their pixels.
    const QImage inativa = MesaQmc(cinza, false, false);
    return QList<QImage>{MesaQmc(QColor(70, 50, 35), false, false), MesaQmc(QColor(150, 100, 60), true, false),
                         inativa, inativa, inativa, inativa, MesaQmc(QColor(70, 50, 35), false, true)};
  }();
  return l;
}

const QList<QImage> &ImgLstCartoes()
{
  static const QList<QImage> l = [] {
    const QImage inativo = CartaoQmc(QColor(160, 160, 160), false);
    return QList<QImage>{CartaoQmc(Qt::white, false), CartaoQmc(QColor(170, 230, 60), false),
                         inativo, inativo, inativo, inativo, CartaoQmc(Qt::white, true)};
  }();
  return l;
}

const QList<QImage> &ImgLstDeliverys()
{
  static const QList<QImage> l = [] {
    const QImage verde = MotoQmc(QColor(40, 160, 60), false);
    // Position 6 repeats the black motorcycle of position 0 with the bill added; position 7 exists
    // in this list alone.
    return QList<QImage>{MotoQmc(QColor(30, 30, 30), false), MotoQmc(QColor(30, 90, 220), false),
                         verde, verde, verde, verde, MotoQmc(QColor(30, 30, 30), true), GloboQmc()};
  }();
  return l;
}

} // namespace ocupacao
