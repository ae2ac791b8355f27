#pragma once
#include "core/Currency.h"

#include <QVariant>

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

// An amount as a bound value ("123.4500"): exact, whatever the locale.
QVariant MoedaSql(Currency valor);
// A decimal column as read, exactly: from its text, a computed column's double from its shortest
// text. Null or empty reads 0.
Currency LerMoedaSql(const QVariant &valor);
