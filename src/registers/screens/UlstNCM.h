#pragma once
// The NCM list; "Ajuste por posição" opens the bulk tax adjustment of the products of a position.
#include "registers/screens/CadastrosSimples.h"

class TlstNCM : public TlstCadastro
{
  Q_OBJECT
public:
  explicit TlstNCM(QWidget *parent = nullptr);

  TBotaoTela *btnAjuste;
  void AjustePorPosicao();
};
