#pragma once
// Record base of the screens over in-memory tables: header and button bar; the descendants save
// in their own Salvar handler and read State and ContinuarFicha there.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"

#include <QFormLayout>

class TbaseFicha : public TFormTela
{
  Q_OBJECT
public:
  explicit TbaseFicha(QWidget *parent = nullptr);

  TDataSetState State = TDataSetState::dsInactive;
  bool ContinuarFicha = true;

  QWidget *dxLayoutControlFicha;
  QWidget *lgCabecalho;
  QFormLayout *lytCabecalho;
  QWidget *lcBotoes;
  TBotaoTela *BtnCancel;
  TBotaoTela *BtnOk;

protected:
  void FormCreate() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
};
