#pragma once
// "Solicitação USO/CONSUMO": the request printed on the receipt printer or as an A4 report with its
// items and counts.
#include "platform/ui/ControlesEx.h"
#include "reports/screens/UrptFiltrado.h"

class TrptSolicitacaoUSOCONSUMO : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptSolicitacaoUSOCONSUMO(QWidget *pai = nullptr);

  qint64 IdSolicitacao = 0;
  TRadioGroupEx *rgImpressora;

  void BtnPrintClick() override;
};
