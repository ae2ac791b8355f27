#include "core/PercentualValor.h"

#include "core/Exceptions.h"

void TPercentualValor::ChecaPrincipal() const
{
  if (fPrincipal <= Currency())
    throw EParamError(QStringLiteral("O valor principal deve ser maior que ZERO."));
}

Currency TPercentualValor::GetMontante(bool SomaOperacao) const
{
  return SomaOperacao ? fPrincipal + fValor : fPrincipal - fValor;
}

void TPercentualValor::SetPrincipal(Currency v)
{
  if (v <= Currency())
    throw EParamError(QStringLiteral("O valor principal deve ser maior que ZERO."));
  fPrincipal = v;
}

void TPercentualValor::SetPercentual(Currency p)
{
  ChecaPrincipal();
  // p / 100 x Principal, both with four decimals.
  fValor = Currency::FromRatio(static_cast<__int128>(p.Raw()) * fPrincipal.Raw(), 100 * Currency::Scale);
  fPercentual = p;
}

void TPercentualValor::SetValor(Currency v)
{
  ChecaPrincipal();
  if (v < Currency())
    throw EParamError(QStringLiteral("O valor deve ser maior ou igual a que ZERO."));
  // v / Principal x 100.
  fPercentual = Currency::FromRatio(static_cast<__int128>(v.Raw()) * 100 * Currency::Scale, fPrincipal.Raw());
  fValor = v;
}
