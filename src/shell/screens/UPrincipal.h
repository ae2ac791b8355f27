#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>

// The main window: the MDI area every screen opens in, and the status bar.
class TfrmPrincipal : public QMainWindow
{
  Q_OBJECT
public:
  explicit TfrmPrincipal(QWidget *parent = nullptr);

  QMdiArea *AreaMDI() const { return fArea; }
  // The status bar's panels: company, operator, and the drawn one.
  QLabel *Painel(int i) const { return fPaineis[i]; }

private:
  QMdiArea *fArea;
  QLabel *fPaineis[3];
};
