#pragma once
// "Entregar": the modal choice of the deliverer before an order goes out. On OK the caller reads
// fID, the chosen deliverer's person id (0 until one is chosen).
#include <QDialog>
#include <QSqlDatabase>

class QPushButton;
class TCampoEntregador;

class TfrmEntregaDelivery : public QDialog
{
  Q_OBJECT
public:
  // On the data module's connection when none is given.
  explicit TfrmEntregaDelivery(QWidget *parent = nullptr, const QSqlDatabase &conexao = QSqlDatabase());

  int fID = 0;

  TCampoEntregador *edtGarcom;
  QPushButton *btnGarcom;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

  // The deliverer search (Enter in the field or ". . .").
  void btnGarcomClick();

protected:
  void keyPressEvent(QKeyEvent *e) override;

private:
  void BtnOkClick();
};
