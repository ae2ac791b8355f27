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

} // namespace vzui
