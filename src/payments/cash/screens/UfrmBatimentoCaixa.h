#pragma once
// "Batimento do Caixa": the blind count. A grid over the count's rows (TBatimentoCaixaModelo):
// the operator types what is in the drawer per payment type, then the reasons of the
// differences. No row is ever added or removed; Enter moves down and, after the last row,
// presses "Salvar".
#include <QDialog>

class QPushButton;
class QTableView;
class TBatimentoCaixaModelo;

class TfrmBatimentoCaixa : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmBatimentoCaixa(TBatimentoCaixaModelo &modelo, QWidget *parent = nullptr);
  void BtnSalvarClick();
  QTableView *Grade() const { return grdBatimento; }

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *obj, QEvent *e) override;

private:
  void Focar(int linha, int coluna);

  TBatimentoCaixaModelo &fModelo;
  QTableView *grdBatimento;
  QPushButton *BtnSalvar;
  QPushButton *BtnCancelar;
};
