#pragma once
// The brands register: the list of table marcas over the data module's shared query.
#include "registers/screens/CadastrosSimples.h"

class TlstMarcas : public TlstCadastro
{
  Q_OBJECT
public:
  explicit TlstMarcas(QWidget *parent = nullptr);
};
