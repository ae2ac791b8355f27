#pragma once
// "Saída por Setor": what the authorised requests issued to each sector in a period, by product.
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

class QLineEdit;

class TrptAlmoxarifado : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptAlmoxarifado(QWidget *pai = nullptr);

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  QLineEdit *edtSetor;
  QPushButton *btnSetor;
  qint64 idSetor = 0;

  void btnSetorClick();
  void BtnPrintClick() override;
};
