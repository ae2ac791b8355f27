#pragma once
// The supplier product codes register: the record form of one tie.
#include "foundation/screens/UfchBase.h"
#include "stock/TipoFiltro.h"

#include <QPushButton>

class TfchFornecedorProduto : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchFornecedorProduto(QWidget *parent = nullptr);

  TTipoFiltro fFiltro = TTipoFiltro::tfProduto;

  TDBEditEx *DBEditEx1; // product name
  QPushButton *btnProduto;
  TDBEditEx *DBEditEx2; // supplier id
  TDBEditEx *DBEditEx3; // supplier name
  QPushButton *btnFornecedor;
  TDBEditEx *dbeCodFornecedor;
  TDBEditEx *dbeFatorConversao;

  // Prepares the form for the mode: the current product or person fills its half of the tie and
  // the other half's pick list opens when that half is empty.
  void ConfigFicha();
  void btnProdutoClick();
  void btnFornecedorClick();
  void BtnOkClick();

private:
  TDataSet *Ligacoes() const { return FDQMestre; }
};
