#pragma once
// "Produto por Fornecedor": every product under each of its suppliers (those without one first,
// under "SEM FORNECEDOR"), or the products of one supplier.
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>

class TrptProdutoFornecedor : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptProdutoFornecedor(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtFornecedor;
  QPushButton *btnFornecedor;
  qint64 IdFornecedor() const { return fIdFornecedor; }

  void btnFornecedorClick();
  void BtnPrintClick() override;

private:
  void Imprimir();
  qint64 fIdFornecedor = 0;
};
