#pragma once
// The price-tables register: the record form of one table.
#include "foundation/screens/UfchBase.h"
#include "platform/ui/ControlesEx.h"

class TfchTabelasPrecos : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchTabelasPrecos(QWidget *parent = nullptr);

  TDBEditEx *edtNome;
  TDBEditEx *edtDescricao;
  TDBRadioGroupEx *rgStatus;
  TDBEditEx *edtComissao;
  void SalvarClick();
};
