#include "foundation/Calculo.h"

#include "foundation/Exceptions.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double Delta = 0.00001;

// Half away from zero at 9 decimals: removes the noise of binary fractions.
double Limpa9(double v) { return std::round(v * 1e9) / 1e9; }

double Potencia10(int d)
{
  double p = 1;
  for (int i = 0; i < d; ++i)
    p *= 10;
  return p;
}

} // namespace

double TCalculo::Arredondamento(double Value, TRoundToRange Digit)
{
  try {
    if (!std::isfinite(Value))
      throw EOverflow(QStringLiteral("Invalid floating point operation"));
    const double p = Potencia10(std::abs(Digit));
    const double a = std::fabs(Value) / 10;
    const double i = std::trunc(a);
    const double f = a - i;
    const double s = Limpa9(f * 10 * p);
    double k = std::trunc(s);
    const double resto = s - k;
    const double r = std::trunc(Limpa9(resto * 100));
    if (r > 50) {
      k += 1;
    } else if (r == 50) {
      const bool impar = std::fmod(k, 10) != 0 && static_cast<long long>(k) % 2 != 0;
      if (impar || Limpa9(resto * 100 - 50) > Delta)
        k += 1;
    }
    const double result = i * 10 + k / p;
    return Value < 0 ? -result : result;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCalculo.Arredondamento: \r") + ExceptionMessage(e));
  }
}

double TCalculo::Truncamento(double Value, TRoundToRange Digit)
{
  try {
    if (!std::isfinite(Value))
      throw EOverflow(QStringLiteral("Invalid floating point operation"));
    const double inteiro = std::trunc(Value);
    const double frac = Value - inteiro;
    if (frac == 0)
      return Value;
    const double p = Potencia10(std::abs(Digit));
    return inteiro + std::trunc(Limpa9(frac * p)) / p;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCalculo.Truncamento: \r") + ExceptionMessage(e));
  }
}
