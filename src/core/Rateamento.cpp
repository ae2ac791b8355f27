#include "core/Rateamento.h"

#include "core/Exceptions.h"

#include <cstdlib>

void TRateamento::Clear()
{
  fConjunto.clear();
  fConjuntoDescAcres.clear();
}

bool TRateamento::Ratear(Currency value)
{
  Distribuir(value, fConjunto);
  return true;
}

bool TRateamento::RatearDescAcres(Currency value)
{
  if (fConjuntoDescAcres.size() < fConjunto.size())
    throw EParamError(QStringLiteral(
        "TRateamento.RatearDescAcres: a lista de descontos e acréscimos tem menos itens que a de valores."));
  Distribuir(value, fConjuntoDescAcres);
  return true;
}

void TRateamento::Distribuir(Currency value, const QList<Currency *> &destino)
{
  Currency soma;
  for (const Currency *v : fConjunto)
    soma += *v;
  const Currency alvo = value.Arredondado(qtdeDec);
  if (soma.IsZero())
    throw EZeroDivide();
  // The factor itself is rounded to the set decimals, so the shares rarely add up at once; every
  // share, and so the remainder, is a whole number of units of the last decimal.
  const Currency fator =
      Currency::FromRatio(static_cast<__int128>(alvo.Raw()) * Currency::Scale, soma.Raw(), qtdeDec,
                          TModoArredondamento::Abnt);

  Currency acumulado;
  qsizetype maior = 0;
  Currency maximo;
  for (qsizetype i = 0; i < fConjunto.size(); ++i) {
    const Currency antes = *fConjunto[i];
    const Currency parte = Currency::FromRatio(static_cast<__int128>(fator.Raw()) * antes.Raw(), Currency::Scale,
                                               qtdeDec, TModoArredondamento::Abnt);
    if (alvo.Abs() < acumulado.Abs())
      break;
    *destino[i] += parte;
    acumulado += parte;
    if (antes > maximo) {
      maximo = antes;
      maior = i;
    }
  }
  if (acumulado != alvo)
    *destino[maior] += alvo - acumulado;
}
