#include "platform/ui/RodaComFoco.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

QWidget *MudaComARoda(QObject *objeto)
{
  if (qobject_cast<QAbstractSpinBox *>(objeto) || qobject_cast<QComboBox *>(objeto))
    return static_cast<QWidget *>(objeto);
  return nullptr;
}

class TFiltroRoda : public QObject
{
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *objeto, QEvent *evento) override
  {
    if (evento->type() == QEvent::Polish) {
      // A wheel that gave the focus on its way would change the value it passes over.
      if (QWidget *w = MudaComARoda(objeto); w && w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
    } else if (evento->type() == QEvent::Wheel) {
      // Ignored and kept from the editor: the application hands it on to the parents.
      if (QWidget *w = MudaComARoda(objeto); w && !w->hasFocus()) {
        evento->ignore();
        return true;
      }
    }
    return false;
  }
};

} // namespace

void InstalarRodaComFoco()
{
  static QPointer<TFiltroRoda> filtro;
  QCoreApplication *app = QCoreApplication::instance();
  if (!app || filtro)
    return;
  filtro = new TFiltroRoda(app);
  app->installEventFilter(filtro);
}

Q_COREAPP_STARTUP_FUNCTION(InstalarRodaComFoco)
