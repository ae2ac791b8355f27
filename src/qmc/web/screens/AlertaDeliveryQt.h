#pragma once
// The desktop alert of the web delivery manager: a small non-modal window in the lower right
// corner of the screen with a caption and a message, shown for 15 minutes, with a menu button and
// a close button; a click on it brings the main window to the front and closes it.
#include "qmc/web/DeliveryManipulator.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QTimer;

class TJanelaAlertaDelivery : public QFrame
{
  Q_OBJECT
public:
  // tempo: how long it stays, in milliseconds.
  TJanelaAlertaDelivery(const QString &titulo, const QString &texto, int tempo, QWidget *parent = nullptr);

protected:
  void mousePressEvent(QMouseEvent *evento) override;

private:
  // The main window to the front, then the alert closes.
  void Ativar();
};

class TAlertaDeliveryQt : public IAlertaDelivery
{
public:
  void Alertar(const QString &titulo, const QString &texto) override;
  // The last alert shown while it is open (tests, screenshots).
  TJanelaAlertaDelivery *Ultima() const { return fUltima; }

private:
  QPointer<TJanelaAlertaDelivery> fUltima;
};

// Installs the alert window of new web orders.
void InstalarDeliveryWebQt();
