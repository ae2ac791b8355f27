#pragma once
// "Lista de Pedidos de Compras": the purchase orders of a period, optionally of one status and one
// supplier.
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

class QLineEdit;

class TrptCompras : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptCompras(QWidget *pai = nullptr);

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  TRadioGroupEx *rgStatus;
  QLineEdit *edtFornecedor;
  QPushButton *btnFornecedor;
  qint64 idFornecedor = 0;

  void btnFornecedorClick();
  void BtnPrintClick() override;
};
