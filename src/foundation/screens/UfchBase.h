#pragma once
// Record form over the current row of a shared dataset: the list put the dataset into insert or
// edit state; Salvar posts and commits, Cancelar drops the change. Descendants put their editors
// into pnlDados, bound to the same dataset as DBENumReg.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/EditEx.h"

#include <QFormLayout>

class TfchBase : public TFormTela
{
  Q_OBJECT
public:
  explicit TfchBase(QWidget *parent = nullptr);

  // The edited dataset: DBENumReg's unless a descendant set it.
  TDataSet *FDQMestre = nullptr;
  // Printable form; the Print button shows only when it is set.
  TClasseForm Relatorio;
  // State of the dataset when the form was created; browse after a successful save.
  TDataSetState State = TDataSetState::dsInactive;
  // After saving a new row, offer to insert another.
  bool ContinuarFicha = true;
  // Commit the connection after each save.
  bool AutoCommit = true;
  // On close, close the query and drop its added filter and ordering.
  bool FecharQuery = false;

  TDBEditEx *DBENumReg;
  QWidget *pnlDados;
  QFormLayout *lytDados;
  QWidget *lcBotoes;
  TBotaoTela *BtnPrint;
  TBotaoTela *BtnCancel;
  TBotaoTela *BtnOk;

  void BtnOkClick();
  void BtnCancelClick();
  // After a save: the row was new, the form goes on, and the operator asks for another.
  bool OutroRegistro(bool novo);

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;
  // The starting values of a new row: the one the form opened on and each one "inserir outro"
  // appends.
  virtual void NovoRegistro() {}
  // The focus to a control of the form, with the form's window active again: after a question
  // the box's window may still be the active one, and a focus given meanwhile comes back only as
  // a window change, so what the operator types would never reach the field.
  void Focar(QWidget *controle);

private:
  // The first editor of the form, for a new row.
  void FocarPrimeiro();
};
