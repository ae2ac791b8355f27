#pragma once
#include "core/Currency.h"

// A percentage and the amount it stands for over a principal; setting one recomputes the other.
class TPercentualValor
{
public:
  TPercentualValor() = default;

  // Principal + Valor when SomaOperacao, else Principal - Valor.
  Currency GetMontante(bool SomaOperacao) const;

  Currency Principal() const { return fPrincipal; }
  Currency Percentual() const { return fPercentual; }
  Currency Valor() const { return fValor; }
  // The setters raise EParamError and keep the previous values on a principal not above zero
  // (and, for SetValor, on a negative amount). SetPrincipal recomputes nothing.
  void SetPrincipal(Currency v);
  void SetPercentual(Currency p);
  void SetValor(Currency v);

private:
  void ChecaPrincipal() const;

  Currency fPercentual;
  Currency fValor;
  Currency fPrincipal;
};
