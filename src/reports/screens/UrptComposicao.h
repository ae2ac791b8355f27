#pragma once
// "Composição": the bill of materials of the products made in the house, with each component's
// quantity, cost and subtotal, the count and cost per product and the closing totals.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QPushButton>

class TrptComposicao : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptComposicao(QWidget *pai = nullptr);

  TComboBoxEx2 *cbGrupo;
  TEditEx *edtProduto;
  QPushButton *BitBtn2;
  TDataSet zqDetalhe;
  // Per listed product: the number of its components and the sum of their subtotals.
  TDataSet cdsTotais;
  TDataSet zqAux;

  void BtnPrintClick() override;
  void EscolherProduto();

private:
  void SomarComponentes();
  QString fIdProduto;
};
