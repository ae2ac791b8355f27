#pragma once
// "Curva ABC da Venda": the products sold in a period ordered by sales value with cost and profit,
// each classed by the running share of the sales value (up to 80 % A, up to 95 % B, the rest C)
// and printed in its class's colour.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>
#include <QPushButton>

class TrptCurvaABCVenda : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptCurvaABCVenda(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  QLineEdit *edtPessoas;
  QPushButton *btnVendedor;
  TComboBoxEx2 *cbGrupoProduto;
  TDataSet fdmMestre;

  void BtnPrintClick() override;
  void btnVendedorClick();
  // Fills fdmMestre from the filters; the report's own steps before the base prints it.
  void Preparar();

private:
  void MontarRelatorio();
};
