#pragma once
// "Ficha de Código de Barras": one extra barcode of a product over the shared barcode query.
#include "foundation/screens/UfchBase.h"

class TfchCodigoBarras : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchCodigoBarras(QWidget *parent = nullptr);

  TDBEditEx *edtCodigo;
  qint64 fIdProduto = 0;

  void Salvar();
};
