#pragma once
// The printout of the stock ABC curve: the rows of the screen's grid, copied into its own table.
#include "reports/screens/UrptSimples.h"

class TrptCurvaAbcEstoqueImpressao : public TrptSimples
{
  Q_OBJECT
public:
  TrptCurvaAbcEstoqueImpressao();

  // Same five fields as the screen's table.
  TDataSet cdsProdutos;
  TRelElemento &qrlQtde() { return *QuickRep.Elemento(QStringLiteral("qrlQtde")); }

  // Empties the table and copies every row of the source into it, in order.
  void Copiar(TDataSet &origem);
};
