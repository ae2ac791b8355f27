#include "foundation/Calculo.h"

#include "foundation/Exceptions.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double Delta = 0.00001;
// The original kept these parts in 64-bit integers; beyond them the arithmetic fails.
constexpr double LimiteInteiro = 9.2e18;

// Half away from zero at 9 decimals: removes the noise of binary fractions.
double Limpa9(double v) { return std::round(v * 1e9) / 1e9; }

double Potencia10(int d)
{
  double p = 1;
  for (int i = 0; i < d; ++i)
    p *= 10;
  return p;
}

double Frac(double v) { return v - std::trunc(v); }

void ChecaInteiro(double v)
{
  if (!std::isfinite(v) || std::fabs(v) >= LimiteInteiro)
    throw EOverflow(QStringLiteral("Invalid floating point operation"));
}

} // namespace

double TCalculo::Arredondamento(double Value, TRoundToRange Digit)
{
  try {
    ChecaInteiro(Value);
    const double p = Potencia10(std::abs(Digit));
    const double a = std::fabs(Value) / 10;
    const double i = std::trunc(a);
    const double s = Limpa9(Frac(a) * 10 * p);
    ChecaInteiro(s);
    auto k = static_cast<long long>(std::trunc(s));
    const auto r = static_cast<long long>(std::trunc(Frac(s) * 100));
    if (r > 50) {
      ++k;
    } else if (r == 50) {
      // A 5 after an odd digit goes up; after an even one only when more digits follow it.
      if (k % 2 != 0 || Frac(s * 10) > Delta)
        ++k;
    }
    const double result = i * 10 + static_cast<double>(k) / p;
    return Value < 0 ? -result : result;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCalculo.Arredondamento: \r") + ExceptionMessage(e));
  }
}

double TCalculo::Truncamento(double Value, TRoundToRange Digit)
{
  try {
    // A whole value comes back as it is, however large.
    const double inteiro = std::trunc(Value);
    const double frac = Value - inteiro;
    if (frac == 0)
      return Value;
    ChecaInteiro(Value);
    const double p = Potencia10(std::abs(Digit));
    const double cortado = Limpa9(frac * p);
    ChecaInteiro(cortado);
    return inteiro + std::trunc(cortado) / p;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TCalculo.Truncamento: \r") + ExceptionMessage(e));
  }
}

Currency TCalculo::CalcularQtde(Currency Total, Currency Valor, TTipoCalculo TipoCalculo,
                                TRoundToRange DigitQtde, TRoundToRange DigitTotal)
{
  if (Valor.IsZero())
    throw EZeroDivide();
  Currency qtde = Currency::FromDouble(Arredondamento(Total.ToDouble() / Valor.ToDouble(), DigitQtde));

  // 0: the product gives Total; -1: it is above, the next step goes down; 1: below, it goes up.
  const auto testa = [&](Currency q) {
    const double produto = (q * Valor).ToDouble();
    const Currency v = Currency::FromDouble(TipoCalculo == tcArredondamento
                                                ? Arredondamento(produto, DigitTotal)
                                                : Truncamento(produto, DigitTotal));
    return v > Total ? -1 : (v == Total ? 0 : 1);
  };

  int direcao = testa(qtde);
  // One unit of the last quantity decimal; 0 beyond the four decimals of a currency value.
  const Currency passo = Currency::FromDouble(1.0 / Potencia10(std::abs(DigitQtde)));
  for (int tentativa = 0; tentativa < 3 && direcao != 0; ++tentativa) {
    qtde += direcao > 0 ? passo : -passo;
    direcao = testa(qtde);
  }
  return qtde;
}
