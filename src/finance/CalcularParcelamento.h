#pragma once
// An amount with an optional entry split into instalments with compound interest. Currency values
// throughout; no database.
#include "data/Propriedade.h"
#include "core/Currency.h"

class TCalcularParcelamento
{
public:
  // Fills CapitalParcelado, ValJuros, Parcela and Montante. The factor (1 + PerJuros/100) raised
  // to Quantidade is computed exactly and rounded once to four decimals (1.02^3 gives 1.0612).
  void CalcularComJurosComposto();

  VZ_PROPRIEDADE(Currency, Capital, {})
  VZ_PROPRIEDADE(bool, ComEntrada, false)
  VZ_PROPRIEDADE(Currency, Entrada, {})
  VZ_PROPRIEDADE(int, Quantidade, 0)
  VZ_PROPRIEDADE(Currency, PerJuros, {})
  VZ_PROPRIEDADE(Currency, CapitalParcelado, {})
  VZ_PROPRIEDADE(Currency, ValJuros, {})
  VZ_PROPRIEDADE(Currency, Parcela, {})
  VZ_PROPRIEDADE(Currency, Montante, {})
};

// (1 + percentual/100) ^ n, exact, rounded once to four decimals half to even; n below 0 counts as 0.
Currency FatorJurosCompostos(Currency percentual, int n);
