#include "platform/ui/UiAux.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"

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

void FalhaNaTela(QWidget *tela, const QString &rotina, const std::exception &e)
{
  const QString msg = ExceptionMessage(e);
  try {
    GravarLogErro(rotina + QStringLiteral(": ") + msg, false);
  } catch (...) {
  }
  Mensagem(msg, tela->windowTitle(), MB_ICONERROR);
}

} // namespace vzui
