#pragma once
// One line of a stock transfer: the product picked in the lookup at the origin place and the
// quantity to move, which may not pass the origin stock.
#include "operations/TransferenciaEstoque.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfchTransferenciaEstoque : public QDialog
{
  Q_OBJECT
public:
  TfchTransferenciaEstoque(QWidget *parent, const TLinhaTransferenciaEstoque &linha, bool nova);

  int fidEstoque = 0;
  TLinhaTransferenciaEstoque Linha;

  QLineEdit *edtIdProduto;
  QLineEdit *edtNome;
  QLineEdit *edtEstoqueOrigem;
  QLineEdit *edtValCompra;
  QLineEdit *edtUnd;
  QLineEdit *edtValVenda;
  QLineEdit *DBEditEx5; // "Qtde. Transferência"
  QPushButton *Button1;  // "..."
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

  void Button1Click();
  void BtnOkClick();

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void Mostrar();
  bool fNova;
};
