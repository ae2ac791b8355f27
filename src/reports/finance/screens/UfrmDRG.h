#pragma once
// "Demonstrativo de Resultados Gerencial": the income statement of a period as a tree of
// fixed-width lines with profitability and break-even, and a monthly chart of revenue, expenses
// and profit.
#include "foundation/screens/BaseTela.h"
#include "reports/finance/DemonstrativoResultado.h"

#include <QDateEdit>
#include <QLabel>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTreeWidget>

class ChartWidget;

class TfrmDRG : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmDRG(QWidget *parent = nullptr);

  QTabWidget *pcDRG;
  QDateEdit *dtpInicioDRG, *dtpFimDRG, *dtpInicioGrafico, *dtpFimGrafico;
  TBotaoTela *btnCalcularDRG, *btnCalcularGrafico, *btnImprimir, *btnSair;
  QLabel *lPE, *lLucratividade;
  QTreeWidget *tvDO;
  ChartWidget *grafico;

  void CalcularDRG();
  void CalcularGrafico();
  void Imprimir();
  // The tree's texts in order, each line followed by its children.
  QStringList TextosArvore() const;
  const QList<uDRG::TMesDRG> &Meses() const { return fMeses; }

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  QSqlDatabase fConexao;
  QList<uDRG::TMesDRG> fMeses;
};
