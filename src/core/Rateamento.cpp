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
  const Currency alvo = Currency::FromDouble(TCalculo::Arredondamento(value.ToDouble(), qtdeDec));
  if (soma.IsZero())
    throw EZeroDivide();
  // The factor itself is rounded to the set decimals, so the shares rarely add up at once.
  const double fator = TCalculo::Arredondamento(alvo.ToDouble() / soma.ToDouble(), qtdeDec);

  Currency acumulado;
  qsizetype maior = 0;
  Currency maximo;
  for (qsizetype i = 0; i < fConjunto.size(); ++i) {
    const Currency antes = *fConjunto[i];
    const Currency parte =
        Currency::FromDouble(TCalculo::Arredondamento(fator * antes.ToDouble(), qtdeDec));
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
