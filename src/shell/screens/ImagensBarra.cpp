#include "shell/screens/ImagensBarra.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// The sign of the indexes the bar uses; any other index shows its number.
QString Sinal(int indice)
{
  static const QHash<int, QString> sinais = {
      {3, u"S*"_s}, {12, u"⇄"_s}, {11, u"✕"_s}, {19, u"Pe"_s}, {7, u"▦"_s},  {20, u"▣"_s}, {14, u"?"_s},
      {15, u"⇩"_s}, {16, u"⇧"_s}, {4, u"≡"_s},  {10, u"−$"_s}, {9, u"+$"_s}, {5, u"▤"_s}, {26, u"☏"_s},
  };
  return sinais.value(indice, QString::number(indice));
}

} // namespace

QIcon ImagemBarra(int indice)
{
  QPixmap p(32, 32);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor::fromHsv((indice * 37) % 360, 140, 200));
  g.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setBold(true);
  f.setPixelSize(16);
  g.setFont(f);
  g.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, Sinal(indice));
  g.end();
  return QIcon(p);
}
