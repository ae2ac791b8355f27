#pragma once
// The cash report of one shift: sales, receipts and count differences per payment type, credit
// settlements, supplies, withdrawals and expenses, the balance per payment type, and the
// analysis sections. As text lines (48 or 70 columns) or printed on the receipt printer.
#include "payments/ControleCaixa.h"

#include <QStringList>

class TRelatorioCaixa
{
public:
  // The shift is read on the cash register's connection; a shift still open runs to its time.
  explicit TRelatorioCaixa(TControleCaixa &controle);

  // The report of the shift IdEntrada as text lines; prints nothing.
  QStringList ImprimirCaixa(int IdEntrada, TTipoImpressao TipoImpressao);
  // The closing report of the box's latest shift on the receipt printer, 48 columns with fonts;
  // without a receipt printer nothing is printed.
  void ImprimirFechamento(int Caixa);

private:
  TControleCaixa &fControle;
};
