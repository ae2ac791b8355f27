#include "payments/screens/ControleTEFQt.h"

#include <QAbstractButton>
#include <QLabel>

QString TControleTEFQt::Caption() const
{
  if (auto *l = qobject_cast<QLabel *>(fWidget.data()))
    return l->text();
  if (auto *b = qobject_cast<QAbstractButton *>(fWidget.data()))
    return b->text();
  return QString();
}

void TControleTEFQt::SetCaption(const QString &texto)
{
  if (auto *l = qobject_cast<QLabel *>(fWidget.data()))
    l->setText(texto);
  else if (auto *b = qobject_cast<QAbstractButton *>(fWidget.data()))
    b->setText(texto);
}

void TControleTEFQt::SetVisible(bool visivel)
{
  if (fWidget)
    fWidget->setVisible(visivel);
}

void TControleTEFQt::SetEnabled(bool habilitado)
{
  if (fWidget)
    fWidget->setEnabled(habilitado);
}
