#include "platform/ui/CstCampos.h"

#include "core/Cst.h"

#include <QAbstractButton>
#include <QVariant>
#include <QWidget>

void AplicarCamposCST(int aCodigo, const QList<QPair<int, QWidget *>> &aCampos,
                      const QString &aTipo, bool aDocExterno)
{
  for (const auto &[campo, widget] : aCampos) {
    if (!widget)
      continue;
    const bool habilitado = CampoHabilitadoCST(aCodigo, campo, aTipo, aDocExterno);
    const bool temReadOnly = widget->metaObject()->indexOfProperty("readOnly") >= 0;
    if (temReadOnly && !qobject_cast<QAbstractButton *>(widget))
      widget->setProperty("readOnly", !habilitado);
    else
      widget->setEnabled(habilitado);
  }
}
