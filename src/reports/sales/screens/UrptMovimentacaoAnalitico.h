#pragma once
// "Movimentação Analítica": the emitted movements of a period with their tax totals, optionally
// their items and accounts, the entry and exit totals and a per-product summary of quantities.
#include "core/Currency.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/DateEditEx.h"
#include "reports/screens/UrptFiltrado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TrptMovimentacaoAnalitico : public TrptFiltrado
{
  Q_OBJECT
public:
  explicit TrptMovimentacaoAnalitico(QWidget *pai = nullptr, const QSqlDatabase &conexao = ConexaoRelatorios());

  TDateEditEx *dpInicio;
  TDateEditEx *dpFim;
  QCheckBox *cbFormaPgto;
  TComboBoxEx2 *cbTipoPg;
  TComboBoxEx2 *cbOperacao;
  TComboBoxEx2 *cbEspecie;
  TComboBoxEx2 *cbNatOp;
  QLineEdit *edtGrupoProdutos;
  QPushButton *btnGrupoProdutos;
  QCheckBox *cbDetalhamento;
  QLineEdit *edtProdutos;
  QPushButton *btnProdutos;
  QLineEdit *edtPessoa;
  QPushButton *btnPessoa;
  QCheckBox *cbResumo;

  TDataSet zqDetalhe;
  TDataSet zqContas;
  TDataSet zrqResumo;
  // The scratch record the bands read; never written to the database.
  TDataSet zqAux;
  QString SQLItens;
  QString SQLRetorno;

  // Entry and exit totals: gross, ICMS base, ICMS, other expenses, discount, net.
  struct TTotais
  {
    Currency totalBruto, bcIcms, valIcms, outrDesp, desconto, valorTotal;
  };
  TTotais vEntrada, vSaida;
  bool gZebrado = false;

  void btnGrupoProdutosClick();
  void btnProdutosClick();
  void btnPessoaClick();
  void BtnPrintClick() override;

private:
  void MontarRelatorio();
  void Imprimir();
  // The joins and conditions of the movements; resumo leaves out transfers and the group.
  QString Selecao(bool resumo, QVariantMap &valores) const;
  bool ProdutoUnico() const;
  QString CodigoEdit(const QLineEdit *e) const;
  qint64 fContasDe = -1;
};
