#pragma once
// The print of one purchase order (the current row of the data module's orders): its items with
// the payment terms, previewed on screen.
#include "reports/screens/UrptSimples.h"

class TrptPedidoCompra : public TrptSimples
{
  Q_OBJECT
public:
  explicit TrptPedidoCompra(const QSqlDatabase &conexao = ConexaoRelatorios());

  // The order printed; the current row of zqCompras unless a caller sets it.
  qint64 IdCompra = 0;
  void BtnPrintClick() override;
};
