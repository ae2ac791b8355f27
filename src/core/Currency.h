#pragma once
// Fixed-point money value: a signed 64-bit integer holding the amount times 10,000.
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

// How an amount drops the places beyond those it keeps; the sign is put back at the end.
enum class TModoArredondamento {
  Abnt,      // ABNT NBR 5891: nearest, an exact half (within 0.00001 of the last kept place) to the even digit
  MeioAcima, // nearest, a half away from zero
  Truncar,   // toward zero
};

// Every conversion and every step of arithmetic whose result leaves the range of the type
// (about ±922,337,203,685,477.5807) raises EOverflow; nothing wraps round to the other sign.
class Currency
{
public:
  static constexpr int64_t Scale = 10000;

  constexpr Currency() = default;

  static constexpr Currency FromRaw(int64_t raw) { Currency c; c.fRaw = raw; return c; }
  static Currency FromInt(int64_t units) { return FromRaw(Multiplicar(units, Scale)); }
  // Nearest 1/10,000, ties to the even neighbour. Raises EConvertError for NaN, EOverflow out of range.
  static Currency FromDouble(double value);
  // "1234.5", "-0,25", "1.234,56" (pt-BR with thousands). Raises EConvertError on anything else and
  // EOverflow for a number out of range.
  static Currency Parse(const QString &text);
  // False for text that Parse refuses, out of range included.
  static bool TryParse(const QString &text, Currency &out);
  // n / d in 1/10,000 units, rounded once to the nearest, ties to even: products and quotients of raw
  // values with no intermediate rounding. d = 0 raises EDivByZero, a result out of range EOverflow.
  static Currency FromRatio(__int128 n, __int128 d);
  // n / d in 1/10,000 units, rounded once, exactly, to `decimais` places (the magnitude of a negative
  // count, as TRoundToRange gives it) by `modo`. Beyond four places the result is then taken to the
  // nearest 1/10,000, ties to even.
  static Currency FromRatio(__int128 n, __int128 d, int decimais, TModoArredondamento modo);
  // The amount at `decimais` places: the one rounding of amounts.
  Currency Arredondado(int decimais, TModoArredondamento modo = TModoArredondamento::Abnt) const
  {
    return FromRatio(fRaw, 1, decimais, modo);
  }

  constexpr int64_t Raw() const { return fRaw; }
  double ToDouble() const { return static_cast<double>(fRaw) / Scale; }
  // Plain text with "." and no trailing zeros: "2.345", "-10", "0.0001".
  QString ToString() const;
  // Fixed number of decimals (0..4) with "." as separator, rounded by Arredondado: ToFixed(2) of 2.345 is "2.34".
  QString ToFixed(int decimals) const;

  constexpr bool IsZero() const { return fRaw == 0; }
  Currency Abs() const { return fRaw < 0 ? -*this : *this; }

  Currency operator-() const { return FromRaw(Subtrair(0, fRaw)); }
  Currency operator+(Currency o) const { return FromRaw(Somar(fRaw, o.fRaw)); }
  Currency operator-(Currency o) const { return FromRaw(Subtrair(fRaw, o.fRaw)); }
  Currency &operator+=(Currency o) { fRaw = Somar(fRaw, o.fRaw); return *this; }
  Currency &operator-=(Currency o) { fRaw = Subtrair(fRaw, o.fRaw); return *this; }

  Currency operator*(int64_t n) const { return FromRaw(Multiplicar(fRaw, n)); }
  // Result rounded to four decimals, ties to even. Division by zero raises EDivByZero.
  Currency operator*(Currency o) const;
  Currency operator/(Currency o) const;
  Currency operator/(int64_t n) const;

  constexpr auto operator<=>(const Currency &) const = default;
  constexpr bool operator==(const Currency &) const = default;

private:
  [[noreturn]] static void Estouro();
  static int64_t Somar(int64_t a, int64_t b)
  {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
      Estouro();
    return r;
  }
  static int64_t Subtrair(int64_t a, int64_t b)
  {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
      Estouro();
    return r;
  }
  static int64_t Multiplicar(int64_t a, int64_t b)
  {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
      Estouro();
    return r;
  }

  int64_t fRaw = 0;
};

inline Currency operator*(int64_t n, Currency c) { return c * n; }

Q_DECLARE_METATYPE(Currency)
