#pragma once
#include "core/PercentualValor.h"

// A surcharge or a discount over a principal; setting one clears the other.
class TCalcAcrescimoDesconto
{
public:
  TCalcAcrescimoDesconto() = default;

  Currency Principal() const { return fPrincipal; }
  // Raises EParamError "O valor principal deve ser maior que ZERO." when v is not above zero.
  void SetPrincipal(Currency v);

  Currency PercentualAcrescimo() const { return fAcrescimo.Percentual(); }
  Currency ValorAcrescimo() const { return fAcrescimo.Valor(); }
  Currency PercentualDesconto() const { return fDesconto.Percentual(); }
  Currency ValorDesconto() const { return fDesconto.Valor(); }
  void SetPercentualAcrescimo(Currency p);
  void SetValorAcrescimo(Currency v);
  void SetPercentualDesconto(Currency p);
  void SetValorDesconto(Currency v);

  // Principal + surcharge - discount.
  Currency Montante() const;

private:
  void ChecaPrincipal() const;

  TPercentualValor fAcrescimo;
  TPercentualValor fDesconto;
  Currency fPrincipal;
};
