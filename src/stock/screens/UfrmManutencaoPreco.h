#pragma once
// "Manutenção de Preços": the products of the movement's items with their price formation, the
// sale price rebuilt from the entry's purchase price (or the margin from a typed sale price), and
// the results written to the products and their similar ones.
#include "stock/screens/TelaSairSemSalvar.h"
#include "finance/CalculaPrecoVenda.h"
#include "stock/ManutencaoPreco.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDataSet;

class TfrmManutencaoPreco : public TTelaSairSemSalvar
{
  Q_OBJECT
public:
  explicit TfrmManutencaoPreco(QWidget *parent = nullptr);

  // The items of that movement.
  void Abrir(qint64 idMovimentacao);
  // The row the panel shows.
  void Selecionar(int linha);
  int Atual() const { return fAtual; }
  void btnCalcularClick();
  // Leaving "= Valor de Venda": the margin from the typed price.
  void CalcularInverso();
  void PrecosClick(int linha);
  void SimilaresClick(int linha);
  void BtnOkClick() override;
  const QList<uManutencaoPreco::TItemPreco> &Itens() const { return fItens; }
  // The similar products' marks, kept until the screen closes (ID, descricao, Atualizar, idSimilar).
  TDataSet *Similares() const { return fSimilares; }
  // The real profit of the last calculation.
  Currency LucroReal() const { return fLucroReal; }
  const TCalculaPrecoVenda &Calculadora() const { return fCalc; }

  QTableWidget *cxGrid1;
  QLineEdit *edtValCompra, *edtDesconto, *edtFrete, *edtSeguro, *edtOutrasDesp, *edtIPI, *edtAgregacao, *edtImpCompra,
      *edtValAquisicao, *edtCusto, *edtLucro, *edtComissao, *edtImpVenda, *edtValVenda;
  QLineEdit *edtDescontoVal, *edtFreteVal, *edtSeguroVal, *edtOutrasDespVal, *edtIPIVal, *edtAgregacaoVal, *edtImpCompraVal,
      *edtCustoVal, *edtLucroVal, *edtComissaoVal, *edtImpVendaVal, *edtLucroReal;
  QCheckBox *cbObterImpCompra, *cbObterImpVenda;
  QPushButton *btnCalcular;

protected:
  void FormClose() override;

private:
  QList<QLineEdit *> Editaveis() const;
  QList<QLineEdit *> Resultados() const;
  // The panel's boxes into the current row (an empty box is 0); raises on a text that is no amount.
  void Preparar();
  void Carregar();
  void LimparResultados();
  void MostrarLinha(int linha);
  // Runs the calculation over the current row; inverso: from the typed sale price.
  void Calcular(bool inverso);

  QList<uManutencaoPreco::TItemPreco> fItens;
  int fAtual = -1;
  TDataSet *fSimilares = nullptr;
  TCalculaPrecoVenda fCalc;
  Currency fLucroReal;
  bool fCarregando = false;
};
