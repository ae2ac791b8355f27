#pragma once
// The customer classes list: each row in its class's text and highlight colours.
#include "registers/screens/CadastrosSimples.h"

class TlstClassificacao : public TlstCadastro
{
  Q_OBJECT
public:
  explicit TlstClassificacao(QWidget *parent = nullptr);
};
