#pragma once
// "Estoque por local": each product's computed stock in total and in up to seven locations.
#include "reports/screens/UrptColunasProduto.h"

class TrptEstoquePorLocal : public TrptColunasProduto
{
  Q_OBJECT
public:
  explicit TrptEstoquePorLocal(QWidget *pai = nullptr);

  TCheckListBoxEx *clbLocais;

  // The select list and the joins of the stock columns of these locations, in order.
  static QString SelecaoEstoque(qsizetype colunas);
  static QString JuncoesEstoque(const QList<int> &locais, QVariantMap &valores);

protected:
  QList<TColunaEscolhida> Colunas(const QStringList &marcados) override;
  QString ListaSelecao(const QList<TColunaEscolhida> &colunas, QVariantMap &valores) override;
  QString Juncoes(const QList<TColunaEscolhida> &colunas, QVariantMap &valores) override;
};
