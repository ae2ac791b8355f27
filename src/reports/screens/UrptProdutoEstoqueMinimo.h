#pragma once
// "Produtos abaixo do Estoque Mínimo": the active products whose stock is under their minimum, per
// supplier, with what it costs to bring each back to its minimum.
#include "reports/screens/FiltroFornecedor.h"

class TrptProdutoEstoqueMinimo : public TrptFiltroFornecedor
{
  Q_OBJECT
public:
  explicit TrptProdutoEstoqueMinimo(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  void btnFornecedorClick() override;
  void BtnPrintClick() override;

private:
  // Shades every other detail row; kept from one printout to the next.
  bool fZebrado = false;
};
