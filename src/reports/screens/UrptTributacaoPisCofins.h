#pragma once
// "Relatório de tributação PIS/COFINS": quantity and value per product of the items of one PIS CST
// and one direction in a period.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

class TrptTributacaoPisCofins : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptTributacaoPisCofins(QWidget *pai = nullptr);

  TComboBoxEx2 *cbMovimentacao;
  TComboBoxEx2 *cbCST;
  TDateEditEx *dtpInicio, *dtpFim;
  // The auxiliary record of the layout: QRLabelFiltro and titulo.
  TDataSet frxDSAux;

  void BtnPrintClick() override;
  // Refilled with nothing chosen on every change of direction.
  void PreencherCsts();

protected:
  void showEvent(QShowEvent *evento) override;
};
