#include "core/CalcAcrescimoDesconto.h"

#include "core/Exceptions.h"

void TCalcAcrescimoDesconto::ChecaPrincipal() const
{
  if (fPrincipal <= Currency())
    throw EParamError(QStringLiteral("O valor principal deve ser maior que ZERO."));
}

void TCalcAcrescimoDesconto::SetPrincipal(Currency v)
{
  if (v <= Currency())
    throw EParamError(QStringLiteral("O valor principal deve ser maior que ZERO."));
  fPrincipal = v;
  fAcrescimo.SetPrincipal(v);
  fDesconto.SetPrincipal(v);
}

// The part being set goes first, so that a refused value leaves the other part as it was.
void TCalcAcrescimoDesconto::SetPercentualAcrescimo(Currency p)
{
  ChecaPrincipal();
  fAcrescimo.SetPercentual(p);
  fDesconto.SetPercentual(Currency());
}

void TCalcAcrescimoDesconto::SetValorAcrescimo(Currency v)
{
  ChecaPrincipal();
  fAcrescimo.SetValor(v);
  fDesconto.SetValor(Currency());
}

void TCalcAcrescimoDesconto::SetPercentualDesconto(Currency p)
{
  ChecaPrincipal();
  fDesconto.SetPercentual(p);
  fAcrescimo.SetPercentual(Currency());
}

void TCalcAcrescimoDesconto::SetValorDesconto(Currency v)
{
  ChecaPrincipal();
  fDesconto.SetValor(v);
  fAcrescimo.SetValor(Currency());
}

Currency TCalcAcrescimoDesconto::Montante() const
{
  return fPrincipal + fAcrescimo.Valor() - fDesconto.Valor();
}
