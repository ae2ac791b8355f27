#pragma once
// "Detalhes da Venda": one sale as its movement holds it, with its items (cancelled ones struck out)
// and its instalments, and the sale's payment booklet.
#include "core/Currency.h"
#include "reports/screens/UrptFiltrado.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

class TrptDetalhesDaVenda : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptDetalhesDaVenda(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  QLineEdit *edtVendas;
  QPushButton *btnVenda;
  QPushButton *BitBtn1;
  TDataSet zqItens;
  TDataSet zqParcelas;

  int qtdeItens = 0;
  Currency vTotal;
  bool gZebrado = false;
  // The lines of the instalment block as last printed.
  QStringList qrmParcelas;

  void btnVendaClick();
  void BtnPrintClick() override;
  void BitBtn1Click();

private:
  void MontarRelatorio();
  void Imprimir();
};
