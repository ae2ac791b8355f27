#pragma once
// "Relatório de total por CFOP": the item value of a period per CFOP, optionally with its documents.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>

class TrptTotalPorCFOP : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptTotalPorCFOP(QWidget *pai = nullptr);

  TComboBoxEx2 *cbCFOP;
  QCheckBox *cbDetalhamento;
  TDateEditEx *dtpInicio, *dtpFim;
  TDataSet zqDetalhe;
  TDataSet frxDSAux;

  void BtnPrintClick() override;

protected:
  TRelBanda *Header1 = nullptr, *DetailData1 = nullptr;
  void showEvent(QShowEvent *evento) override;
};
