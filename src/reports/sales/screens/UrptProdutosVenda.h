#pragma once
// "Relatórios de Vendas por Produto": how much of each product each finished sale with an emitted
// movement took, optionally grouped by customer classification and by product, with a grand total.
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TrptProdutosVenda : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptProdutosVenda(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtProduto;
  QPushButton *BitBtn1;
  TComboBoxEx2 *cbClassificacao;
  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  QCheckBox *cbClassifi;
  QCheckBox *cbProdutos;
  bool gZebrado = false;

  qint64 IdProduto() const { return fIdProduto; }

  void BitBtn1Click();
  void BtnPrintClick() override;

private:
  void MontarRelatorio();
  void Imprimir();
  qint64 fIdProduto = 0;
  TRelBanda *fGrupoClassificacao = nullptr;
  TRelBanda *fGrupoProdutos = nullptr;
};
