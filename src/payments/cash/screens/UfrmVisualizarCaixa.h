#pragma once
// "Visualizar Caixa": the cash report of a shift on screen, in the receipt-printer layout.
#include <QDialog>

class QPlainTextEdit;

class TfrmVisualizarCaixa : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmVisualizarCaixa(QWidget *parent = nullptr);
  QPlainTextEdit *Memo1;
};
