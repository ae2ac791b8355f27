#pragma once
// "Ficha de Composição": one component of a composite product or kit over the shared composition
// query. The quantity typed excludes the loss; the row stores both added together.
#include "foundation/screens/UfchBase.h"

class TfchComposicao : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchComposicao(QWidget *parent = nullptr);

  TEditEx *edtProduto, *edtUnid, *edtValorComp, *edtSubtotal;
  QPushButton *btnProduto;
  TEditNumericEx *edtQuantidade, *edtPerda;
  QWidget *pnlPerda;
  // The product and size the product form gives.
  qint64 fIdComposto = 0;
  int fIdTamanho = 0;

  void EscolherComponente();
  void QuantidadeMudou();
  void Salvar();

protected:
  void FormCreate() override;
  void showEvent(QShowEvent *e) override;

private:
  bool bCalc = false;
  bool fAbriuLista = false;
  void MostrarLinha();
};
