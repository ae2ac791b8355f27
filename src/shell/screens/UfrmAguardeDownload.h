#pragma once
#include "shell/Atualizador.h"

#include <QWidget>

class QProgressBar;

// The update download's wait window: borderless, 400 x 200, centred on its owner, "Download em
// andamento" and a progress bar along its bottom; shown without blocking, closed when freed.
class TfrmAguardeDownload : public QWidget, public IJanelaAguarde
{
  Q_OBJECT
public:
  explicit TfrmAguardeDownload(QWidget *dono);

  QProgressBar *Barra() const { return fBarra; }
  void Progresso(qint64 recebidos, qint64 total) override;

private:
  QProgressBar *fBarra;
};
