#pragma once
// "Percentual de Pagamento em Dia/Atrasado": the receipts of a period of due dates paid on time
// (by 00:00 of the day 1 + grace days after the due date) against those paid later.
#include "platform/ui/DateEditEx.h"
#include "reports/screens/GraficoPizza.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLabel>
#include <QLineEdit>

class TrptRecebimentoDiaAtrazado : public TrptGraficoPizza
{
  Q_OBJECT
public:
  explicit TrptRecebimentoDiaAtrazado(QWidget *pai = nullptr, const QSqlDatabase &conexao = TrptFiltrado::ConexaoRelatorios());

  TDateEditEx *dtpInicio;
  TDateEditEx *dtpFim;
  QLineEdit *edtCidades;
  QPushButton *BitBtn1;
  QPushButton *btnLimpar;
  QLabel *lblAtraso;
  int nDiaAtraso = 0;
  int nCodCidade = 0;

  void AtualizarDados() override;
  void BitBtn1Click();
  void btnLimparClick();

protected:
  void FormShow() override;
};
