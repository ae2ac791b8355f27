#pragma once
// "Relação dos Dez Produtos Mais Vendidos": the best-selling products of a period by quantity, cost
// or sales value, with their share and running share, classed A, B and C by their position in the
// list; shown as a grid and as an area chart with the three class bands, printed as a list or as
// the chart.
#include "core/Currency.h"
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "reports/screens/UrptFiltrado.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "reports/ModeloRelatorio.h"

#include <QChartView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableView>

class TrptDezMaisProdutosVendidos : public TFormTela
{
  Q_OBJECT
public:
  explicit TrptDezMaisProdutosVendidos(QWidget *pai = nullptr, const QSqlDatabase &conexao = TrptFiltrado::ConexaoRelatorios());

  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  TRadioGroupEx *rgTipo;
  QSpinBox *SpinEdit1;
  QLineEdit *edtVendedor;
  QPushButton *btnVendedor;
  TRadioGroupEx *rgTipoProduto;
  QPushButton *btnFiltrar;
  QTabWidget *pcPrincipal;
  QTableView *cxGrid1;
  QChartView *DBChart1;
  QPushButton *btnImprimir;
  QPushButton *btnSair;
  QPushButton *btnBuscar;

  TDataSet cdsProdutos;
  TModeloRelatorio Modelo;
  TRelatorio &QuickRep;
  // The ids of the listed products, separated by ", ".
  QString sIdProdutos;

  void AtualizarDados();
  void btnVendedorClick();
  void btnBuscarClick();
  void btnImprimirClick();
  // The chart's title as the last list set it.
  QString TituloGrafico() const;

protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void MontarRelatorio();
  void MontarGrafico();
  QSqlDatabase fConexao;
};
