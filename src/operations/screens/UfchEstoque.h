#pragma once
// The stock places register: the record form of one place.
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ControlesEx.h"

class TfchEstoque : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchEstoque(QWidget *parent = nullptr);

  TDBEditEx *edtDescricao;
  TDBRadioGroupEx *rgStatus;
  void SalvarClick();
};
