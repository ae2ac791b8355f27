#pragma once
// "Relatório do Plano de Contas do Caixa": every chart account with the cash-book total of a period
// booked on it or below it, optionally with the entries booked on the account itself.
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>

// Band heights are given in screen points (96 to the inch): 20 and 40 for an account, 19 or 0 for
// its entry lines; a top-level account's texts sit 21 lower.
double PontosPlano(int pontos);

class TrptPlanoContasCaixa : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptPlanoContasCaixa(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TDateEditEx *dpInicio, *dpFim;
  QLineEdit *edtContas;
  QPushButton *BitBtn1;
  TRadioGroupEx *rgTipo, *rgAgrupamento;
  TDataSet zqDetalhe;

  // The chart account chosen in the lookup (its code and description).
  void EscolherConta(const QString &codigo, const QString &descricao);
  QString CodigoEscolhido() const { return fCodigo; }
  void BtnPrintClick() override;

protected:
  void showEvent(QShowEvent *evento) override;

private:
  void BitBtn1Click();
  QString fCodigo;
  bool gZebrado = false;
};
