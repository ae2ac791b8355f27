#pragma once
#include <QLabel>
#include <QWidget>

// The splash window: the product's picture and the start-up status line.
class TfrmAbertura : public QWidget
{
  Q_OBJECT
public:
  explicit TfrmAbertura(QWidget *parent = nullptr);

  QLabel *Label1() const { return fLabel1; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  QLabel *fLabel1;
};
