#pragma once
// "Relação Simples de Produtos": every product (inactive ones too) with its group, unit and sale
// price, from a price table where it has a price there, else its own.
#include "platform/ui/ComboBoxEx2.h"
#include "reports/screens/UrptFiltrado.h"

class TrptRelacaoSimplesProduto : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptRelacaoSimplesProduto(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());
  ~TrptRelacaoSimplesProduto() override;

  TComboBoxEx2 *cbGrupo;
  TComboBoxEx2 *cbTabelaPreco;
  // The one-row record the printout's filter line reads.
  TDataSet zqAux;

  void BtnPrintClick() override;
};
