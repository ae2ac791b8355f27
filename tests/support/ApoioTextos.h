#pragma once
// Whether a window shows its texts whole: labels, buttons, check boxes and radio buttons as laid
// out now, each named by object name (or class) and its text when something of it is cut.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace vztest {

inline QString NomeDoControle(const QWidget *w)
{
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// True when the widget shows inside its window: a part clipped by a parent counts as cut.
inline bool DentroDosPais(const QWidget *w)
{
  const QRect proprio(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
    const QRect area(p->mapTo(w->window(), QPoint(0, 0)), p->size());
    if (!area.contains(proprio))
      return false;
    if (p->isWindow())
      break;
  }
  return true;
}

inline QStringList TextosCortados(const QWidget *janela)
{
  QStringList cortados;
  const auto anotar = [&cortados](const QWidget *w, const QString &texto) {
    cortados << NomeDoControle(w) + QStringLiteral(": ") + texto;
  };
  for (const QLabel *l : janela->findChildren<QLabel *>()) {
    if (!l->isVisibleTo(janela) || l->text().isEmpty() || l->textFormat() == Qt::RichText)
      continue;
    const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QFontMetrics fm(l->font());
    bool inteiro = DentroDosPais(l);
    if (l->wordWrap()) {
      // No word wider than the label, and every wrapped line within its height.
      for (const QString &palavra : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        inteiro = inteiro && fm.horizontalAdvance(palavra) <= area.width();
      inteiro = inteiro && l->heightForWidth(l->width()) <= l->height();
    } else {
      const QRect texto = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, l->text());
      inteiro = inteiro && texto.width() <= area.width() && texto.height() <= area.height();
    }
    if (!inteiro)
      anotar(l, l->text());
  }
  for (const QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
    if (!b->isVisibleTo(janela) || b->text().isEmpty())
      continue;
    QString texto = b->text();
    texto.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    bool inteiro = DentroDosPais(b);
    if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b))
      inteiro = inteiro && b->sizeHint().width() <= b->width();
    else
      inteiro = inteiro && QFontMetrics(b->font()).horizontalAdvance(texto) + 4 <= b->width();
    if (!inteiro)
      anotar(b, texto);
  }
  return cortados;
}

} // namespace vztest
