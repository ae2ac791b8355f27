#include "shell/screens/UPrincipal.h"

#include <QStatusBar>

TfrmPrincipal::TfrmPrincipal(QWidget *parent) : QMainWindow(parent)
{
  setObjectName(QStringLiteral("frmPrincipal"));
  setWindowTitle(QStringLiteral("Vorda Zelm"));
  setMinimumSize(1027, 634);
  fArea = new QMdiArea(this);
  fArea->setObjectName(QStringLiteral("MDIClient"));
  fArea->setBackground(QColor(0x1f, 0x3a, 0x5f));
  setCentralWidget(fArea);

  auto *barra = new QStatusBar(this);
  barra->setObjectName(QStringLiteral("StatusBar1"));
  const int larguras[3] = {280, 200, 50};
  for (int i = 0; i < 3; ++i) {
    fPaineis[i] = new QLabel(barra);
    fPaineis[i]->setObjectName(QStringLiteral("StatusBar1Painel%1").arg(i));
    fPaineis[i]->setMinimumWidth(larguras[i]);
    barra->addWidget(fPaineis[i]);
  }
  setStatusBar(barra);
}
