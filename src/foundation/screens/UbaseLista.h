#pragma once
// List base of the screens that keep an owning list of data objects mirrored into an in-memory
// table: the button bar and its visibility rules, the keys and the operator's grid layout.
// Adding, editing and deleting are the descendants' own: a button without a handler is hidden.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"

class TbaseLista : public TFormTela
{
  Q_OBJECT
public:
  explicit TbaseLista(QWidget *parent = nullptr);

  TClasseForm Ficha;
  TClasseForm Relatorio;
  // The in-memory table behind the grid, taken when the form is shown.
  TDataSet *Tabela() const { return m_tabela; }

  QWidget *lgFiltros;
  QWidget *cxGrid1;
  TDBGridEx *cxGrid1DBTableView1;
  QWidget *lcBotoes;
  TBotaoTela *BtnOk;
  TBotaoTela *BtnEdit;
  TBotaoTela *BtnDelete;
  TBotaoTela *BtnAdd;
  TBotaoTela *BtnLocalizar;
  TBotaoTela *BtnPrint;

protected:
  void FormCreate() override;
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void FormClose() override;

private:
  TDataSet *m_tabela = nullptr;
};
