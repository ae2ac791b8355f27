#pragma once
// The routes register: a route that people live on is not deleted.
#include "registers/screens/CadastrosSimples.h"

class TlstRotas : public TlstCadastro
{
  Q_OBJECT
public:
  explicit TlstRotas(QWidget *parent = nullptr);

protected:
  bool PodeApagar() override;
};
