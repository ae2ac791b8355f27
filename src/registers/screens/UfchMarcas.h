#pragma once
// The brands register: the record form of one brand.
#include "registers/screens/CadastrosSimples.h"

class TfchMarcas : public TfchCadastro
{
  Q_OBJECT
public:
  explicit TfchMarcas(QWidget *parent = nullptr);

  TDBEditEx *edtDescricao;
};
