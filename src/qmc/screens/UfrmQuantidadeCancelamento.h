#pragma once
// "Quantidade": how much of one item to cancel, with "+" and "-" (also the keypad keys and the
// arrows) and a typed quantity cut to the item's; "UN" takes whole quantities only.
#include "qmc/DialogosItensQmc.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TfrmQuantidadeCancelamento : public QDialog
{
  Q_OBJECT
public:
  explicit TfrmQuantidadeCancelamento(QWidget *parent = nullptr);

  itensqmc::TQuantidadeCancelamento Dados;

  void AtualizarQuantidade();
  void btnMaisClick();
  void btnMenosClick();
  void BtnOkClick();
  void BtnCancelClick();

  QLabel *lblProduto;
  QLabel *lblQuantidade;
  QPushButton *btnMais;
  QPushButton *btnMenos;
  QLineEdit *edtQtde;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;
  void keyPressEvent(QKeyEvent *e) override;
};
