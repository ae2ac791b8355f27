#pragma once
// The sales cube "Produtos por Venda": the sold items of a period by date, seller, customer, city
// and product. The query is always rebuilt from its design-time text and the filters (values bound),
// so a saved SQL text has no effect here and the SQL editor is not offered.
#include "reports/screens/UbaseFrmCubo.h"

class TButtonEditEx;
class TDateEditEx;

class TfrmCuboVendasProdutos : public TbaseFrmCubo
{
  Q_OBJECT
public:
  explicit TfrmCuboVendasProdutos(QWidget *pai = nullptr, const QSqlDatabase &conexao = QSqlDatabase());

  void AbrirCubo() override;
  // The statement and its bound values for the current filters.
  QString SqlFiltrado(QVariantList &valores) const;
  // The "..." of each picker edit.
  void EscolherVendedor();
  void EscolherCliente();
  void EscolherCidade();
  void EscolherProduto();

  TDateEditEx *edtInicio;
  TDateEditEx *edtFim;
  TComboBoxEx2 *cbSituacao;
  TButtonEditEx *edtVendedor;
  TButtonEditEx *edtCliente;
  TButtonEditEx *edtCidade;
  TButtonEditEx *edtProduto;

private:
  void Escolher(TButtonEditEx *edt, const QString &titulo, const QString &sql, const QString &campoId,
                const QString &campoNome);
  void FiltroAlterado();
};
