#pragma once
// "Relatório de total por CST": the value of a period per ICMS CST or CSOSN, optionally with the
// documents of each code and the items of each document.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>

class TrptTotalPorCST : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptTotalPorCST(QWidget *pai = nullptr);

  TComboBoxEx2 *cbOperacao;
  TComboBoxEx2 *cbCST;
  QCheckBox *cbDetalheNotas, *cbDetalheItens;
  TDateEditEx *dtpInicio, *dtpFim;
  TDataSet zqNotas, zqItens;
  TDataSet frxDSAux;
  QString SQLBaseNotas, SQLBaseItens;

  void BtnPrintClick() override;

protected:
  TRelBanda *NotasHeader = nullptr, *NotasDetail = nullptr, *ItensHeader = nullptr, *ItensDetail = nullptr;
  void showEvent(QShowEvent *evento) override;
};
