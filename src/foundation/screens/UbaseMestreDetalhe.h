#pragma once
// Master-detail base of the screens over in-memory tables: header with the record number, the item
// grid and the button bar. Saving, adding, editing and deleting are the descendants' own.
#include "foundation/screens/BaseTela.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/EditEx.h"

#include <QFormLayout>

class TbaseMestreDetalhe : public TFormTela
{
  Q_OBJECT
public:
  explicit TbaseMestreDetalhe(QWidget *parent = nullptr);

  TClasseForm Ficha;
  TClasseForm Relatorio;

  QWidget *lgCabecalho;
  TEditEx *edtNumReg;
  QFormLayout *lytCabecalho;
  TDBGridEx *cxGrid1;
  QWidget *lcBotoes;
  TBotaoTela *BtnCancel;
  TBotaoTela *BtnOk;
  TBotaoTela *BtnEdit;
  TBotaoTela *BtnDelete;
  TBotaoTela *BtnAdd;
  TBotaoTela *BtnLocalizar;
  TBotaoTela *BtnPrint;

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
};
