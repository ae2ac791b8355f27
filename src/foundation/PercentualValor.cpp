#include "foundation/PercentualValor.h"

#include "foundation/Exceptions.h"

namespace {

// n / d to the nearest 1/10,000 of a currency value, ties to even, in one step so that no
// intermediate rounding creeps in.
Currency Divide(__int128 n, __int128 d)
{
  if (d == 0)
    throw EDivByZero();
  if (d < 0) {
    n = -n;
    d = -d;
  }
  __int128 q = n / d;
  __int128 r = n % d;
  if (r < 0)
    r = -r;
  if (2 * r > d || (2 * r == d && q % 2 != 0))
    q += n < 0 ? -1 : 1;
  return Currency::FromRaw(static_cast<int64_t>(q));
}

} // namespace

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
  fValor = Divide(static_cast<__int128>(p.Raw()) * fPrincipal.Raw(), 100 * Currency::Scale);
  fPercentual = p;
}

void TPercentualValor::SetValor(Currency v)
{
  ChecaPrincipal();
  if (v < Currency())
    throw EParamError(QStringLiteral("O valor deve ser maior ou igual a que ZERO."));
  // v / Principal x 100.
  fPercentual = Divide(static_cast<__int128>(v.Raw()) * 100 * Currency::Scale, fPrincipal.Raw());
  fValor = v;
}
