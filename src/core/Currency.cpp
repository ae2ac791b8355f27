#include "core/Currency.h"

#include "core/Exceptions.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kEstouro = QStringLiteral("Estouro de capacidade no valor monetário.");

// n / d rounded to the nearest integer, ties to even; d != 0.
int64_t DivRoundEven(__int128 n, __int128 d)
{
  if (d < 0) {
    n = -n;
    d = -d;
  }
  __int128 q = n / d;
  __int128 r = n % d;
  if (r < 0) {
    r = -r;
  }
  const __int128 twice = 2 * r;
  if (twice > d || (twice == d && (q % 2 != 0))) {
    q += (n < 0) ? -1 : 1;
  }
  if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
    throw EOverflow(kEstouro);
  return static_cast<int64_t>(q);
}

__int128 Potencia10Inteira(int d)
{
  __int128 p = 1;
  for (int i = 0; i < d; ++i)
    p *= 10;
  return p;
}

// q := the whole part of |n| / d (d > 0), r its remainder; whether q goes one up under the mode.
bool Sobe(__int128 q, __int128 r, __int128 d, TModoArredondamento modo)
{
  switch (modo) {
  case TModoArredondamento::Truncar:
    return false;
  case TModoArredondamento::MeioAcima:
    return 2 * r >= d;
  case TModoArredondamento::Abnt:
    break;
  }
  // The dropped part first rounded to nine places, half away from zero, as the rule does on its
  // binary input; then above 0.500001 up, from 0.5 to there to the even digit.
  const __int128 f9 = (r * 2000000000 + d) / (2 * d);
  if (f9 >= 1000000000)
    return true;
  return f9 > 500001000 || (f9 >= 500000000 && q % 2 != 0);
}

enum class Leitura { Ok, Invalido, Estouro };

// The digits of the whole and decimal parts, already apart, as an amount.
Leitura Numero(QStringView intPart, QStringView fracPart, bool negative, Currency &out)
{
  if (intPart.isEmpty() && fracPart.isEmpty())
    return Leitura::Invalido;
  for (QStringView parte : {intPart, fracPart})
    for (QChar ch : parte)
      if (ch < u'0' || ch > u'9')
        return Leitura::Invalido;
  // Whole units beyond the range are known before the last digit: stop counting there.
  constexpr __int128 kLimite = static_cast<__int128>(std::numeric_limits<int64_t>::max()) + 1;
  __int128 units = 0;
  for (QChar ch : intPart) {
    units = units * 10 + (ch.unicode() - u'0');
    if (units * Currency::Scale > kLimite)
      return Leitura::Estouro;
  }
  // Beyond four decimals: round ties to even on the digits given.
  __int128 frac = 0;
  __int128 denom = 1;
  for (QChar ch : fracPart) {
    if (denom > static_cast<__int128>(1) << 100)
      break;
    frac = frac * 10 + (ch.unicode() - u'0');
    denom *= 10;
  }
  __int128 raw = units * Currency::Scale + (denom == 1 ? 0 : DivRoundEven(frac * Currency::Scale, denom));
  if (negative)
    raw = -raw;
  if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
    return Leitura::Estouro;
  out = Currency::FromRaw(static_cast<int64_t>(raw));
  return Leitura::Ok;
}

// The plain form a database sends ("-1234.5600"): an optional minus, digits and at most one dot.
bool FormaSimples(QStringView t)
{
  if (t.isEmpty())
    return false;
  bool ponto = false;
  for (qsizetype i = t.front() == u'-' ? 1 : 0; i < t.size(); ++i) {
    const QChar ch = t.at(i);
    if (ch == u'.') {
      if (ponto)
        return false;
      ponto = true;
    } else if (ch < u'0' || ch > u'9') {
      return false;
    }
  }
  return true;
}


Leitura Ler(const QString &text, Currency &out)
{
  // The plain form is read without copies; it reads as the general way below would.
  if (FormaSimples(text)) {
    const QStringView t = QStringView(text).mid(text.front() == u'-' ? 1 : 0);
    const qsizetype sep = t.indexOf(u'.');
    return Numero(sep < 0 ? t : t.left(sep), sep < 0 ? QStringView() : t.mid(sep + 1), text.front() == u'-', out);
  }
  QString t = text.trimmed();
  if (t.isEmpty())
    return Leitura::Invalido;
  bool negative = false;
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negative = t.startsWith(u'-');
    t.remove(0, 1);
  }
  // The last separator is the decimal one; the other kind is a thousands separator.
  const int lastComma = t.lastIndexOf(u',');
  const int lastDot = t.lastIndexOf(u'.');
  QChar decimal = lastComma > lastDot ? u',' : u'.';
  if (lastComma < 0 && lastDot < 0)
    decimal = u'.';
  QChar thousands = decimal == u',' ? u'.' : u',';
  if (t.count(decimal) > 1) {
    // "1.234.567" with no other separator: all thousands.
    if (t.contains(thousands))
      return Leitura::Invalido;
    thousands = decimal;
  }
  if (t.contains(thousands)) {
    // "1,2.3" is a slip, not 12.3: thousands separators stand between groups of three digits.
    const qsizetype sep = thousands == decimal ? -1 : t.indexOf(decimal);
    const QStringList grupos = (sep < 0 ? t : t.left(sep)).split(thousands);
    for (qsizetype i = 0; i < grupos.size(); ++i)
      if (grupos.at(i).isEmpty() || grupos.at(i).size() > 3 || (i > 0 && grupos.at(i).size() != 3))
        return Leitura::Invalido;
    t.remove(thousands);
  }
  const int sep = t.indexOf(decimal);
  const QString intPart = sep < 0 ? t : t.left(sep);
  const QString fracPart = sep < 0 ? QString() : t.mid(sep + 1);
  return Numero(intPart, fracPart, negative, out);
}

} // namespace

void Currency::Estouro() { throw EOverflow(kEstouro); }

Currency Currency::FromDouble(double value)
{
  if (std::isnan(value))
    throw EConvertError(QStringLiteral("Valor inválido para moeda."));
  const double scaled = std::nearbyint(value * static_cast<double>(Scale));
  // 2^63 is exact in a double; the largest raw value is not, so compare against the bound.
  if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
    throw EOverflow(kEstouro);
  return FromRaw(static_cast<int64_t>(scaled));
}

bool Currency::TryParse(const QString &text, Currency &out)
{
  Currency c;
  if (Ler(text, c) != Leitura::Ok)
    return false;
  out = c;
  return true;
}

Currency Currency::Parse(const QString &text)
{
  Currency c;
  switch (Ler(text, c)) {
  case Leitura::Ok:
    return c;
  case Leitura::Estouro:
    throw EOverflow(QStringLiteral("'%1' excede o limite de valor monetário.").arg(text));
  case Leitura::Invalido:
    break;
  }
  throw EConvertError(QStringLiteral("'%1' não é um valor válido.").arg(text));
}

QString Currency::ToFixed(int decimals) const
{
  decimals = std::clamp(decimals, 0, 4);
  int64_t step = 1;
  for (int i = decimals; i < 4; ++i)
    step *= 10;
  const int64_t rounded = Arredondado(decimals).Raw() / step;
  const bool negative = rounded < 0;
  const uint64_t mag = negative ? static_cast<uint64_t>(-(rounded + 1)) + 1 : static_cast<uint64_t>(rounded);
  uint64_t divisor = 1;
  for (int i = 0; i < decimals; ++i)
    divisor *= 10;
  QString s = QString::number(mag / divisor);
  if (decimals > 0)
    s += u'.' + QString::number(mag % divisor).rightJustified(decimals, u'0');
  return negative ? u'-' + s : s;
}

QString Currency::ToString() const
{
  QString s = ToFixed(4);
  if (s.contains(u'.')) {
    while (s.endsWith(u'0'))
      s.chop(1);
    if (s.endsWith(u'.'))
      s.chop(1);
  }
  return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

Currency Currency::FromRatio(__int128 n, __int128 d)
{
  if (d == 0)
    throw EDivByZero();
  return FromRaw(DivRoundEven(n, d));
}

Currency Currency::FromRatio(__int128 n, __int128 d, int decimais, TModoArredondamento modo)
{
  if (d == 0)
    throw EDivByZero();
  if (d < 0) {
    n = -n;
    d = -d;
  }
  // Nothing lies beyond twelve places of a ratio of amounts that the type could hold.
  const int casas = std::min(decimais < 0 ? -decimais : decimais, 12);
  // The result counted in units of its last place: k = n / d x 10^(casas - 4).
  __int128 num = n < 0 ? -n : n;
  __int128 den = d;
  if (casas < 4)
    den *= Potencia10Inteira(4 - casas);
  else
    num *= Potencia10Inteira(casas - 4);
  __int128 k = num / den;
  if (Sobe(k, num % den, den, modo))
    ++k;
  if (n < 0)
    k = -k;
  if (casas > 4)
    return FromRaw(DivRoundEven(k, Potencia10Inteira(casas - 4)));
  const __int128 raw = k * Potencia10Inteira(4 - casas);
  if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
    throw EOverflow(kEstouro);
  return FromRaw(static_cast<int64_t>(raw));
}

Currency Currency::operator*(Currency o) const
{
  return FromRaw(DivRoundEven(static_cast<__int128>(fRaw) * o.fRaw, Scale));
}

Currency Currency::operator/(Currency o) const
{
  if (o.fRaw == 0)
    throw EDivByZero();
  return FromRaw(DivRoundEven(static_cast<__int128>(fRaw) * Scale, o.fRaw));
}

Currency Currency::operator/(int64_t n) const
{
  if (n == 0)
    throw EDivByZero();
  return FromRaw(DivRoundEven(fRaw, n));
}
