#pragma once
// "Ganho por Venda": each sold item of a period broken down into sale value, surcharge, discount,
// real value, cost of goods, taxes, commission and contribution margin, with totals.
#include "core/Currency.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

class TrptGanhoPorVenda : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptGanhoPorVenda(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TComboBoxEx2 *cbVendedor;
  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  TRadioGroupEx *rgSituacao;

  Currency ttVenda, ttAcescrimo, ttDesconto, ttVD, ttCMV, ttImpostos, ttComissao, ttMC;
  bool gZebrado = false;

  void BtnPrintClick() override;

private:
  void MontarRelatorio();
  // Reads the settings and builds the queries from the filters.
  void Preparar();
  bool fModoTaxa = false;
};
