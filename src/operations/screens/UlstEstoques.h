#pragma once
// The stock places register: the list of table estoque, from which a transfer starts at the
// current place.
#include "foundation/screens/UlstBase.h"

class TlstEstoques : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstEstoques(QWidget *parent = nullptr);

  TBotaoTela *BitBtn1; // "Tranferência"
  void BitBtn1Click();
};
