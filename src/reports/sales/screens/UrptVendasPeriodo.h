#pragma once
// "Vendas no Período": the sales of a period with their customer, discount and total; optionally
// each sale's items with a footer of plan, instalments and commission, and, released by the
// discount password, the cost and profit figures.
#include "core/Currency.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

class TrptVendasPeriodo : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptVendasPeriodo(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  QLineEdit *edtPessoas;
  QPushButton *btnVendedor;
  QLineEdit *edtCliente;
  QPushButton *btnCliente;
  TComboBoxEx2 *cbClassificacao;
  TComboBoxEx2 *cbPlanoVenda;
  QLineEdit *edtQMC;
  QPushButton *BitBtn2;
  TComboBoxEx2 *cbSituacao;
  TComboBoxEx2 *cbTipoDelivery;
  QCheckBox *cbDetalhamento;
  QCheckBox *cbMarkup;
  TDataSet zqDetalhe;
  QString SQLDetalhe;

  qint64 IdVendedor() const { return fIdVendedor; }
  qint64 IdCliente() const { return fIdCliente; }

  // Per sale: item discounts, costs, real profits, company costs; report totals.
  Currency sDescontos, sCusto, sLucro, sCustoEmpresa;
  Currency tCusto, tLucro, tCustoEmpresa, tDescontosFinalizadas;
  bool gZebrado = false;
  bool gZebradoItens = false;

  void BtnPrintClick() override;
  void btnVendedorClick();
  void btnClienteClick();
  void BitBtn2Click();
  void cbMarkupClick();

private:
  void MontarRelatorio();
  // Reads the settings and builds the queries from the filters.
  void Preparar();
  void PresetVendedor();
  void SomarItensDaVenda();

  qint64 fIdVendedor = 0;
  qint64 fIdCliente = 0;
  bool fPorItem = false;
  bool fModoTaxa = false;
  std::unique_ptr<TRelBanda> fChildParcelas;
  // Markup sums of every item (cancelled ones too) by sale, gathered once per print.
  struct TSomasVenda
  {
    Currency custo, lucro, custoEmpresa;
  };
  QHash<qint64, TSomasVenda> fSomasVenda;
};
