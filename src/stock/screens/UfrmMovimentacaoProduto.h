#pragma once
// "Movimentação por Produto": the day-by-day history of one product's stock in a period, as fixed
// width lines of a tree with the documents under each day.
#include "foundation/screens/BaseTela.h"

class QPushButton;
class QTreeWidget;
class TCheckListBoxEx;
class TDateEditEx;
class TEditEx;

class TfrmMovimentacaoProduto : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmMovimentacaoProduto(QWidget *parent = nullptr);

  void btnFiltrarClick();
  void btnProdutosClick();

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  TEditEx *edtProdutos;
  QPushButton *btnProdutos;
  TCheckListBoxEx *clbTipo;
  QPushButton *btnFiltrar;
  QTreeWidget *tvDatas;
  QPushButton *BtnSair;

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  QString fTpManufatura;
  QString fCalcularProducaoPropria;
};
