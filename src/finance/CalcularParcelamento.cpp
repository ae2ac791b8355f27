/*
 * Splits an amount into instalments with compound interest. The factor is raised digit by digit in
 * a decimal array, so rounding happens once at the end instead of at each power.
 */
#include "finance/CalcularParcelamento.h"

#include "core/Exceptions.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Decimal digits, least significant first, times a factor.
void Multiplicar(std::vector<int> &digitos, uint64_t fator)
{
  // A digit times a 64-bit factor plus the carry can exceed 64 bits.
  unsigned __int128 transporte = 0;
  for (int &d : digitos) {
    const unsigned __int128 v = static_cast<unsigned __int128>(d) * fator + transporte;
    d = int(v % 10);
    transporte = v / 10;
  }
  while (transporte > 0) {
    digitos.push_back(int(transporte % 10));
    transporte /= 10;
  }
}

} // namespace

Currency FatorJurosCompostos(Currency percentual, int n)
{
  if (n <= 0)
    return Currency::FromInt(1);
  // 1 + p/100 = (10^6 + raw) / 10^6, raw being the percentage in 1/10,000.
  const int64_t base = 1000000 + percentual.Raw();
  // The power is taken on the absolute value; a negative base gives a negative result only for an
  // odd n.
  const bool negativo = base < 0 && n % 2 != 0;
  const uint64_t modulo = static_cast<uint64_t>(base < 0 ? -base : base);
  std::vector<int> digitos{1};
  for (int i = 0; i < n; ++i)
    Multiplicar(digitos, modulo);
  // The value is digitos / 10^(6n); keep four decimals, the digits below decide the rounding.
  const size_t abaixo = size_t(n) * 6 - 4;
  // Guarantees a kept digit and the rounding digit even for a tiny or zero product.
  while (digitos.size() <= abaixo)
    digitos.push_back(0);
  __int128 mantidos = 0;
  for (size_t i = digitos.size(); i-- > abaixo;) {
    mantidos = mantidos * 10 + digitos[i];
    if (mantidos > static_cast<__int128>(INT64_MAX))
      throw EOverflow(QStringLiteral("Fator de juros fora do limite."));
  }
  const int primeiro = digitos[abaixo - 1];
  bool restoAlem = false;
  for (size_t i = 0; i + 1 < abaixo; ++i)
    if (digitos[i] != 0) {
      restoAlem = true;
      break;
    }
  if (primeiro > 5 || (primeiro == 5 && (restoAlem || mantidos % 2 != 0)))
    ++mantidos;
  const int64_t raw = static_cast<int64_t>(mantidos);
  return Currency::FromRaw(negativo ? -raw : raw);
}

void TCalcularParcelamento::CalcularComJurosComposto()
{
  if (fComEntrada) {
    if (fEntrada > fCapital)
      fEntrada = fCapital;
  } else {
    fEntrada = Currency();
  }
  fCapitalParcelado = fCapital - fEntrada;
  const Currency fator = FatorJurosCompostos(fPerJuros, fQuantidade);
  fCapitalParcelado = fCapitalParcelado * fator;
  fValJuros = fCapitalParcelado - (fCapital - fEntrada);
  if (fQuantidade >= 1) {
    // The instalment is rounded, so the total is rebuilt from it: 100.00 in 3 gives 33.3333 and
    // 99.9999.
    fParcela = fCapitalParcelado / int64_t(fQuantidade);
    fMontante = fParcela * int64_t(fQuantidade) + fEntrada;
  } else {
    // Without instalments the factor is 1 and Parcela keeps its earlier value.
    fMontante = fEntrada + fCapitalParcelado;
  }
}
