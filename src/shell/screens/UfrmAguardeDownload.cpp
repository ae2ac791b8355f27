#include "shell/screens/UfrmAguardeDownload.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmAguardeDownload::TfrmAguardeDownload(QWidget *dono)
    : QWidget(dono, Qt::Tool | Qt::FramelessWindowHint)
{
  setObjectName(u"frmAguardar"_s);
  setFixedSize(400, 200);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *painel = new QFrame(this);
  painel->setObjectName(u"pnlAguardar"_s);
  painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  painel->setLineWidth(3);
  layout->addWidget(painel);
  auto *dentro = new QVBoxLayout(painel);
  dentro->setContentsMargins(3, 3, 3, 3);
  auto *texto = new QLabel(u"Download em andamento"_s, painel);
  texto->setObjectName(u"lblAguardar"_s);
  texto->setAlignment(Qt::AlignCenter);
  QFont f = texto->font();
  f.setPointSize(12);
  f.setBold(true);
  texto->setFont(f);
  dentro->addWidget(texto, 1);
  fBarra = new QProgressBar(painel);
  fBarra->setObjectName(u"ProgressBar"_s);
  fBarra->setFixedHeight(30);
  fBarra->setRange(0, 0);
  dentro->addWidget(fBarra);
  if (dono) {
    const QWidget *janela = dono->window();
    move(janela->mapToGlobal(QPoint(0, 0)) + QPoint((janela->width() - width()) / 2, (janela->height() - height()) / 2));
  }
  show();
}

void TfrmAguardeDownload::Progresso(qint64 recebidos, qint64 total)
{
  // Sizes beyond an int's range are shown in kilobytes.
  const int divisor = total > 0x7fffffff ? 1024 : 1;
  fBarra->setMaximum(total > 0 ? int(total / divisor) : 0);
  fBarra->setValue(total > 0 ? int(recebidos / divisor) : 0);
}
