#pragma once
// The record of one table, card or the delivery record: its number (stored also as text in
// `codMesaConta`) and its type; only one delivery record may exist.
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ControlesEx.h"

class TfchQmc : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchQmc(QWidget *parent = nullptr);

  TDBEditEx *edtCodigo;
  TDBRadioGroupEx *rgTipo;

  void BtnOkClick();

protected:
  void NovoRegistro() override;

private:
  // The checks before saving; true when the record may be saved.
  bool ValidarRegistro();
};
