#pragma once
// A screen whose edits stay in it until it saves: "Cancelar"/"Sair" and Esc ask "Deseja sair sem
// salvar?" and close on Yes.
#include "foundation/screens/BaseTela.h"

class QHBoxLayout;
class QPushButton;

class TTelaSairSemSalvar : public TFormTela
{
public:
  using TFormTela::TFormTela;

  // Saves; the screen closes when it is done.
  virtual void BtnOkClick() = 0;
  void BtnCancelClick();

  QPushButton *BtnOk = nullptr;
  QPushButton *BtnCancel = nullptr;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  // The row of "Gravar" and the button that leaves (with that caption), at the right, wired.
  QHBoxLayout *Botoes(const QString &legendaSair);
};
