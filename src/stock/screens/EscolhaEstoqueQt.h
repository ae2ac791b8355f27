#pragma once
// The Qt lists of the product, stock-place and price-table lookups: the chooser the stock
// subsystem asks, installed for the main program by the stock screens' registration.
#include "stock/Estoque.h"

class TEscolhaEstoqueQt final : public uEstoque::IEscolhaEstoque
{
public:
  std::optional<QVariantMap> EscolherProduto(const uEstoque::TPedidoListaProdutos &pedido) override;
  std::optional<int> EscolherEstoque(QObject *dono, const QSqlDatabase &conexao) override;
  std::optional<int> EscolherTabelaPreco(QObject *dono, const QSqlDatabase &conexao, int preselecionada) override;
};
