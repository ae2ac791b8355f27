#pragma once
// "Fluxo de Caixa": expected and actual cash flow by day, week, month or year as a grid and two
// charts, with the accounts list or the cash book of a row's period a click away.
#include "foundation/screens/BaseTela.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBGridEx.h"
#include "reports/finance/FluxoCaixa.h"

#include <QDateEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QTabWidget>

class ChartWidget;

class TfrmFluxoCaixa : public TFormTela
{
  Q_OBJECT
public:
  explicit TfrmFluxoCaixa(QWidget *parent = nullptr);

  QDateEdit *dtpInicio, *dtpFim;
  TBotaoTela *btnDia, *btnSemana, *btnMes, *btnAno, *btnImprimir, *btnSair;
  QTabWidget *pcFluxo;
  TDataSet *cdsFluxo;
  TDBGridEx *grdFluxo;
  QMenu *pmFluxo;
  QAction *mnuContasReceber, *mnuContasRecebidas, *mnuContasPagar, *mnuContasPagas, *mnuLivroCaixa;
  ChartWidget *grfPeriodo, *grfSaldo;

  void CalcularFluxo(int periodicidade);
  const QList<uFluxoCaixa::TPeriodoFluxo> &Periodos() const { return fPeriodos; }

protected:
  bool FormKeyDown(QKeyEvent *tecla, QWidget *foco) override;

private:
  void AbrirContas(const QString &tipo, bool pagas);
  void AbrirLivroCaixa();
  bool LinhaAtual(QDate &inicio, QDate &fim) const;

  QSqlDatabase fConexao;
  QList<uFluxoCaixa::TPeriodoFluxo> fPeriodos;
};
