#pragma once
// "Produtos abaixo do Estoque Mínimo": the active products whose stock is under their minimum, per
// supplier, with what it costs to bring each back to its minimum.
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>

class TrptProdutoEstoqueMinimo : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptProdutoEstoqueMinimo(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtFornecedor;
  QPushButton *btnFornecedor;
  qint64 IdFornecedor() const { return fIdFornecedor; }

  void btnFornecedorClick();
  void BtnPrintClick() override;

private:
  qint64 fIdFornecedor = 0;
  // Shades every other detail row; kept from one printout to the next.
  bool fZebrado = false;
};
