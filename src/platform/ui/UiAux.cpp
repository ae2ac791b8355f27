#include "platform/ui/UiAux.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace vzui {

QWidget *JanelaPrincipal()
{
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow *>(w) && w->isVisible())
      return w;
  return QApplication::activeWindow();
}

void FocoSeguro(QWidget *controle)
{
  if (!controle)
    return;
  for (QWidget *w = controle; w; w = w->parentWidget()) {
    if (!w->isVisible() || !w->isEnabled())
      return;
    if (w->isWindow())
      break;
  }
  controle->setFocus(Qt::OtherFocusReason);
}

QString SemCodigo(const QString &item)
{
  QString t = item.trimmed();
  const qsizetype a = t.indexOf(u'[');
  const qsizetype f = t.indexOf(u']');
  if (a < 0) {
    if (t.startsWith(u'-'))
      t.remove(0, 1);
  } else if (f > a) {
    t.remove(a, f - a + 1);
  }
  return t.trimmed();
}

} // namespace vzui
