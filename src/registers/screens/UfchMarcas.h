#pragma once
// The brands register: the record form of one brand.
#include "foundation/screens/UfchBase.h"

class TfchMarcas : public TfchBase
{
  Q_OBJECT
public:
  explicit TfchMarcas(QWidget *parent = nullptr);

  TDBEditEx *edtDescricao;
};
