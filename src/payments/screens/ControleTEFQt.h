#pragma once
// A dialog's label, panel or button as the TEF driver writes to it; the widget may go away first.
#include "payments/tef/TEF.h"

#include <QPointer>
#include <QWidget>

class TControleTEFQt final : public tef::IControleTEF
{
public:
  explicit TControleTEFQt(QWidget *widget) : fWidget(widget) {}
  QString Caption() const override;
  void SetCaption(const QString &texto) override;
  void SetVisible(bool visivel) override;
  bool Enabled() const override { return fWidget && fWidget->isEnabled(); }
  void SetEnabled(bool habilitado) override;

private:
  QPointer<QWidget> fWidget;
};
