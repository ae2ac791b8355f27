#pragma once
// "Relação dos Dez Melhores Clientes em Pagamento": the ten customers who paid most in a period of
// due dates, and the rest, as a grid and as a pie; the grid is printed or exported as it stands.
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DBGridEx.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/GraficoPizza.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>
#include <QTabWidget>

class TrptDezMelhoresClientesContas : public TrptGraficoPizza
{
  Q_OBJECT
public:
  explicit TrptDezMelhoresClientesContas(QWidget *pai = nullptr, const QSqlDatabase &conexao = TrptFiltrado::ConexaoRelatorios());

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  TRadioGroupEx *rgTipo;
  QLineEdit *edtCidade;
  QPushButton *btnCidade;
  QPushButton *btnLimpar;
  QTabWidget *PageControl1;
  QWidget *tsPlanilha;
  QWidget *tsGrafico;
  TDBGridEx *DBGrid1;
  QPushButton *btnExportar;
  TDataSet cdsClientes;

  void AtualizarDados() override;
  void BtnPrintClick() override;
  void btnCidadeClick();
  void btnLimparClick();
  void btnExportarClick();

protected:
  void FormShow() override;
};
