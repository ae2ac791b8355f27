#pragma once
// "Produto por Fornecedor": every product under each of its suppliers (those without one first,
// under "SEM FORNECEDOR"), or the products of one supplier.
#include "reports/screens/FiltroFornecedor.h"

class TrptProdutoFornecedor : public TrptFiltroFornecedor
{
  Q_OBJECT
public:
  explicit TrptProdutoFornecedor(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  void btnFornecedorClick() override;
  void BtnPrintClick() override;

private:
  void Imprimir();
};
