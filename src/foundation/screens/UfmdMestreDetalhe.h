#pragma once
// Master-detail form over shared datasets: one master row (bound to DBENumReg) and a grid of its
// detail rows, each edited in the record form `Ficha`. Adding a detail saves the master first.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"

#include <QFormLayout>

class TfmdMestreDetalhe : public TFormTela
{
  Q_OBJECT
public:
  explicit TfmdMestreDetalhe(QWidget *parent = nullptr);

  // Record form for one detail row.
  TClasseForm Ficha;
  // The Print button shows only when it is set.
  TClasseForm Relatorio;
  TDataSet *FDQMestre = nullptr;
  TDataSet *FDQDetalhe = nullptr;
  // On close, also close both queries and drop their added filters and orderings.
  bool FecharQuery = false;

  TDBEditEx *DBENumReg;
  QWidget *pnlDados;
  QFormLayout *lytDados;
  TDBGridEx *DBGridEx;
  QWidget *lcBotoes;
  TBotaoTela *BtnPrint;
  TBotaoTela *BtnLocalizar;
  TBotaoTela *BtnAdd;
  TBotaoTela *BtnDelete;
  TBotaoTela *BtnEdit;
  TBotaoTela *BtnCancel;
  TBotaoTela *BtnOk;

  void BtnAddClick();
  void BtnEditClick();
  void BtnDeleteClick();
  void BtnOkClick();
  void BtnCancelClick();

protected:
  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;

private:
  void ChamaFicha();
};
