#pragma once
// "Produtos por Tributação": the fiscal set-up of the products (NCM, unit, ICMS, ICMS ST, PIS and
// COFINS codes, rates and revenue natures, purchase and sale value), one block per product, for
// the accountant's checks on paper.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/EditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QPushButton>

class TrptProdutosTributacao : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptProdutosTributacao(QWidget *pai = nullptr);

  TEditEx *edtProduto, *edNCM;
  QPushButton *BitBtn1, *bitNCM, *btnLimpar;
  TComboBoxEx2 *cbGrupoProduto, *cbStatus, *cbICMS, *cbPIS, *cbCOFINS, *cbTabelaPrecos;
  // The one-row record of the filter summary the printout reads.
  TDataSet zqAux;

  static QStringList ListaPis();
  static QStringList ListaCofins();

  void BtnPrintClick() override;
  void Limpar();
  void EscolherProduto();
  void EscolherNcm();

private:
  QString fIdProduto, fNcm;
};
