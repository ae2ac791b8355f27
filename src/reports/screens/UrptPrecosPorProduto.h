#pragma once
// "Preços por Produto": each product's own sale price and its price in up to seven price tables.
#include "reports/screens/UrptColunasProduto.h"

class TrptPrecosPorProduto : public TrptColunasProduto
{
  Q_OBJECT
public:
  explicit TrptPrecosPorProduto(QWidget *pai = nullptr);

  TCheckListBoxEx *clbTabelaPrecos;

  void BtnPrintClick() override;

protected:
  QList<TColunaEscolhida> Colunas(const QStringList &marcados) override;
  QString ListaSelecao(const QList<TColunaEscolhida> &colunas, QVariantMap &valores) override;
};
