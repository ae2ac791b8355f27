#pragma once
#include "foundation/Currency.h"

// Number of decimals as a negative count (-2 two decimals); the routines use its absolute value.
using TRoundToRange = int;

enum TTipoCalculo { tcArredondamento, tcTruncamento };

// Rounding by the ABNT NBR 5891 rule, truncation, and the quantity that reproduces a total.
class TCalculo
{
public:
  static double Arredondamento(double Value, TRoundToRange Digit);
  static double Truncamento(double Value, TRoundToRange Digit);
  // A quantity whose product with Valor, rounded or truncated to DigitTotal, gives Total.
  // Valor 0 raises EZeroDivide.
  static Currency CalcularQtde(Currency Total, Currency Valor, TTipoCalculo TipoCalculo,
                               TRoundToRange DigitQtde, TRoundToRange DigitTotal);
};
