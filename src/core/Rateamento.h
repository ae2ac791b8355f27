#pragma once
#include "core/Calculo.h"
#include "core/Currency.h"

#include <QList>

// Prorates an amount over the caller's values so that the shares add up exactly to the amount.
// The referenced variables belong to the caller and must outlive the proration; the object
// changes them in place and must not be shared.
class TRateamento
{
public:
  TRateamento() = default;

  void Clear();
  void SetQtdeDecimais(int value) { qtdeDec = value; }
  void AddValor(Currency *valor) { fConjunto.append(valor); }
  void AddDescAcres(Currency *valor) { fConjuntoDescAcres.append(valor); }

  // Adds to each value its share of `value`. Values summing to zero raise EZeroDivide and change
  // nothing. The result carries no meaning.
  bool Ratear(Currency value);
  // The shares of the values go to the discount-or-surcharge variable at the same position.
  // Raises EParamError, changing nothing, when there are fewer of those than values.
  bool RatearDescAcres(Currency value);

private:
  void Distribuir(Currency value, const QList<Currency *> &destino);

  QList<Currency *> fConjunto;
  QList<Currency *> fConjuntoDescAcres;
  TRoundToRange qtdeDec = -2;
};
