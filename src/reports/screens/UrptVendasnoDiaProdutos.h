#pragma once
// What was sold in a period, day by day, with a total per day and a grand total, optionally for
// one seller and one item: the products of the issued exit documents, or the services issued.
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>
#include <QPushButton>

class TrptVendasNoDiaBase : public TrptFiltrado
{
  Q_OBJECT
public:
  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  QLineEdit *edtPessoas;
  QPushButton *BitBtn1;
  QLineEdit *edtProduto;
  QPushButton *BitBtn2;

  void BtnPrintClick() override;
  void BitBtn1Click();
  void BitBtn2Click();

protected:
  // servicos: the services report (dates only, its own list of items and columns).
  TrptVendasNoDiaBase(QWidget *pai, const QSqlDatabase &conexao, bool servicos);

private:
  void Preparar();
  void MontarRelatorio();
  bool fServicos;
};

class TrptVendasnoDiaProdutos : public TrptVendasNoDiaBase
{
  Q_OBJECT
public:
  explicit TrptVendasnoDiaProdutos(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios())
      : TrptVendasNoDiaBase(pai, conexao, false)
  {
  }
};
