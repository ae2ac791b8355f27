#include "platform/ui/UiAux.h"

#include <QApplication>
#include <QMainWindow>
#include <QPalette>
#include <QWidget>

namespace vzui {

void PintarFundo(QWidget *controle, const QColor &cor)
{
  if (!cor.isValid())
    return;
  QPalette p = controle->palette();
  p.setColor(QPalette::Base, cor);
  controle->setPalette(p);
}

QWidget *JanelaPrincipal()
{
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow *>(w) && w->isVisible())
      return w;
  return QApplication::activeWindow();
}

} // namespace vzui
