#pragma once
// The supplier product codes register: the ties between a supplier's code and an own product,
// listed for one product or for one supplier.
#include "foundation/screens/UlstBase.h"
#include "stock/TipoFiltro.h"

class TlstFornecedorProduto : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstFornecedorProduto(QWidget *parent = nullptr);

  TTipoFiltro fFiltro = TTipoFiltro::tfProduto;

  // Filters the list by the current product or person, as fFiltro says.
  void Execute();
  void BtnAddClick();
  void BtnEditClick();
  void BtnLocalizarClick();

private:
  void PrepararFicha();
};
