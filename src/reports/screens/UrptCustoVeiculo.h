#pragma once
// "Custo por Veículo": the cash-book entries of one account of the cash account plan (one per
// vehicle) with the odometer readings, the kilometres driven, the total cost and the cost per km.
#include "core/Currency.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>
#include <QPushButton>

class TrptCustoVeiculo : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptCustoVeiculo(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtContas;
  QPushButton *BitBtn1;
  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;

  void BtnPrintClick() override;
  void BitBtn1Click();

private:
  void MontarRelatorio();
  bool fPrimeira = true;
  Currency fMenor, fMaior, fCusto;
  bool gZebrado = false;
};
