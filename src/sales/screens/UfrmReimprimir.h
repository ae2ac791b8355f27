#pragma once
// "Impressão TEF": a fixed-size question with "Sim" and "Não" asked when a TEF receipt did not
// print. InstalarImpressaoVendaQt makes the sale printing use it, and sends the page printers'
// exchange coupon to the chosen printer queue.
#include <QDialog>

class QLabel;
class QPushButton;

class TfrmReimprimir : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmReimprimir(QWidget *parent = nullptr);
  void SetMensagem(const QString &texto);
  QLabel *lMensagem;
  QPushButton *btnSim;
  QPushButton *btnNao;

protected:
  void showEvent(QShowEvent *e) override;
};

// The retry question and the page printer of the sale printing, for the program.
void InstalarImpressaoVendaQt();
