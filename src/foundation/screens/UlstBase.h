#pragma once
// List screen over a shared dataset: a read-only grid of the query's rows and the buttons to add,
// edit, delete, print, search and leave. Adicionar and Editar open the record form `Ficha` on the
// same dataset.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

class TlstBase : public TFormTela
{
  Q_OBJECT
public:
  explicit TlstBase(QWidget *parent = nullptr);

  // Record form opened by Adicionar and Editar.
  TClasseForm Ficha;
  // Report form of the list (set by descendants).
  TClasseForm Relatorio;
  // The listed dataset; taken from the grid when a descendant does not set it.
  TDataSet *FDQMestre = nullptr;

  // Above the grid, for the descendants' filters.
  QWidget *pnlFiltros;
  QWidget *cxGrid1;
  TDBGridEx *cxGrid1DBTableView1;
  QWidget *lcBotoes;
  TBotaoTela *BtnPrint;
  TBotaoTela *BtnLocalizar;
  TBotaoTela *BtnAdd;
  TBotaoTela *BtnDelete;
  TBotaoTela *BtnEdit;
  TBotaoTela *BtnOk;

  void BtnAddClick();
  void BtnEditClick();
  void BtnDeleteClick();
  void BtnPrintClick();
  void BtnOkClick();
  void ChamaFicha();

protected:
  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;
};
