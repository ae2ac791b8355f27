#pragma once
// One item of a purchase order: the product, its quantity and either its unit value or its
// subtotal, the freight and the discount.
#include "foundation/screens/UfchBase.h"

class TCheckBoxEx;

// A row of the purchase screens: an editor of that field of the dataset, read only when asked.
TDBEditEx *EditorCompra(QWidget *pai, QFormLayout *linhas, TDataSet *ds, const char *nome, const char *campo,
                        const char *rotulo, bool leitura);

class TfchCompras : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchCompras(QWidget *parent = nullptr);

  // The number the next new item takes, process-wide as the order screen sets it.
  static inline int ProximoItem = 1;

  TDBButtonEditEx *edtProduto;
  TDBEditEx *edtQtde;
  TDBEditEx *edtValUn;
  TDBEditEx *edtSubTotal;
  TDBEditEx *edtValFrete;
  TDBEditEx *edtValDesconto;
  TDBEditEx *edtTotalParcial;
  TCheckBoxEx *cbInfoValorUn;

  void ProdutoClick();
  void SalvarItemClick();
  void Recalcular();

protected:
  void FormCreate() override;
  void FormShow() override;
  void NovoRegistro() override;
  bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
  void InfoValorUnClick();
  bool fPrimeiro = true;
};
