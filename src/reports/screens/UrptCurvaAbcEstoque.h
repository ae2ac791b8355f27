#pragma once
// "Curva ABC do estoque": the active products ranked by how much they moved in stock during a
// period (quantity, cost value or sale value), each with its share and running share of the total,
// as a grid and as a pie chart; optionally only the first N, the rest gathered in "Outros".
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/EditEx.h"

#include <QChartView>
#include <QPushButton>
#include <QTabWidget>

class QPieSeries;

class TrptCurvaAbcEstoque : public TFormTela
{
  Q_OBJECT
public:
  explicit TrptCurvaAbcEstoque(QWidget *pai = nullptr);

  TSpinEditEx *SpinEdit1;
  TRadioGroupEx *rgTipo;
  TEditEx *edtLocalEstocagem;
  QPushButton *btnClentes, *btnFiltrar, *btnLimpar, *btnImprimir, *btnSair;
  TDateEditEx *dpInicio, *dpFim;
  QTabWidget *PageControl1;
  QWidget *tsPlanilha, *tsGrafico;
  TDBGridEx *cxGrid1;
  QChartView *Chart1;
  QPieSeries *Series1;
  TDataSet cdsProdutos;

  void CalcularCurva();
  void EscolherLocal();
  void Imprimir();

protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;
  void changeEvent(QEvent *evento) override;

private:
  void PreencherGrafico();
  QString fIdEstoque;
};
