#pragma once
// The price-tables register: the list of table tabela_precos, with the bulk adjustment of the
// current table.
#include "foundation/screens/UlstBase.h"

class TlstTabelaPrecos : public TlstBase
{
  Q_OBJECT
public:
  explicit TlstTabelaPrecos(QWidget *parent = nullptr);

  TBotaoTela *Button1; // "Ajuste por Tabela"
  void Button1Click();
};
