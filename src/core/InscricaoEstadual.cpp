// State registrations (IE): the check-digit rule of each state, as the states publish them.
#include "core/InscricaoEstadual.h"

#include "core/ValidadoresApoio.h"

#include <QHash>
#include <functional>

using validadores::SemSeparadores;
using validadores::SoDigitos;

namespace {

using Regra = std::function<bool(const QString &)>;

// The character must be a digit and i must lie inside the text. IEValida checks the digits, and
// each rule checks the length before it gets here.
int D(const QString &s, qsizetype i) { return s.at(i).unicode() - 48; }

// Weighted sum of the first pesos.size() digits of s from position inicio.
int Soma(const QString &s, const QList<int> &pesos, qsizetype inicio = 0)
{
  int soma = 0;
  // The weight list decides how many digits are read, so s needs at least inicio + pesos.size()
  // characters.
  for (qsizetype i = 0; i < pesos.size(); ++i)
    soma += D(s, inicio + i) * pesos.at(i);
  return soma;
}

// Weights n, n-1, ..., 2.
QList<int> Decrescente(int n)
{
  // Decrescente(9) yields eight weights, 9 to 2: one fewer than n.
  QList<int> p;
  for (int i = n; i >= 2; --i)
    p.append(i);
  return p;
}

// 11 - remainder; remainder 0 or 1 gives 0.
int Mod11Resto2(int soma)
{
  // A sum of 13 leaves 2 and gives 9; a sum of 12 leaves 1 and gives 0.
  const int r = soma % 11;
  return r < 2 ? 0 : 11 - r;
}

// 11 - remainder; results 10 and 11 give 0.
int Mod11Dez(int soma)
{
  // Remainders 0 and 1 give 11 and 10 here, so the digit equals that of Mod11Resto2 for each sum.
  const int d = 11 - soma % 11;
  return d >= 10 ? 0 : d;
}

// Weights 9..2 on the first eight digits, one check digit at the end.
bool Nove(const QString &s, const std::function<int(int)> &digito)
{
  // The length is tested first, since Soma and D would otherwise read past a shorter text.
  return s.size() == 9 && D(s, 8) == digito(Soma(s, Decrescente(9)));
}

bool AC(const QString &s)
{
  if (s.size() != 13 || !s.startsWith(QLatin1String("01")))
    return false;
  const int d1 = Mod11Dez(Soma(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  // The twelfth weight falls on the first check digit as typed. A wrong one cannot slip through,
  // because it is compared with d1 as well.
  const int d2 = Mod11Dez(Soma(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return D(s, 11) == d1 && D(s, 12) == d2;
}

bool AL(const QString &s)
{
  if (s.size() != 9 || !s.startsWith(QLatin1String("24")) || !QStringLiteral("03578").contains(s.at(2)))
    return false;
  // Multiplying by 10 replaces the subtraction from 11: a sum of 24 gives 240 % 11 = 9, the same
  // as 11 - 2. Only remainder 1 gives 10, which becomes 0.
  int d = Soma(s, Decrescente(9)) * 10 % 11;
  if (d == 10)
    d = 0;
  return D(s, 8) == d;
}

bool AP(const QString &s)
{
  if (s.size() != 9 || !s.startsWith(QLatin1String("03")))
    return false;
  // The number's range chooses p, added to the sum, and dd, the digit used when the result is 11.
  // Above 3019022 both stay 0. For 03000001 the sum is 26, plus 5 is 31, which leaves 9, so the
  // digit is 2.
  const int numero = s.left(8).toInt();
  int p = 0, dd = 0;
  if (numero <= 3017000) {
    p = 5;
    dd = 0;
  } else if (numero <= 3019022) {
    p = 9;
    dd = 1;
  }
  int d = 11 - (p + Soma(s, Decrescente(9))) % 11;
  if (d == 10)
    d = 0;
  else if (d == 11)
    d = dd;
  return D(s, 8) == d;
}

bool AM(const QString &s)
{
  // Sums below 11 are subtracted directly. Eight zeros give 11, which no single digit equals, so
  // that number is refused.
  return Nove(s, [](int soma) { return soma < 11 ? 11 - soma : Mod11Resto2(soma); });
}

bool BA(const QString &s)
{
  if (s.size() != 8 && s.size() != 9)
    return false;
  const qsizetype base = s.size() - 2; // digits before the two check digits
  // The digit that picks modulo 10 or 11 is the first of an eight-digit number and the second of a
  // nine-digit one.
  const QChar seletor = s.at(s.size() == 8 ? 0 : 1);
  const bool modulo10 = QStringLiteral("0123458").contains(seletor);
  auto digito = [modulo10](int soma) {
    if (modulo10) {
      const int r = soma % 10;
      return r == 0 ? 0 : 10 - r;
    }
    return Mod11Resto2(soma);
  };
  // The second check digit comes first, over the base; the first over the base and the second.
  const int d2 = digito(Soma(s, Decrescente(int(base) + 1)));
  QString comD2 = s.left(base) + QChar(u'0' + d2);
  const int d1 = digito(Soma(comD2, Decrescente(int(base) + 2)));
  return D(s, base) == d1 && D(s, base + 1) == d2;
}

bool CE(const QString &s) { return Nove(s, Mod11Dez); }

bool DF(const QString &s)
{
  if (s.size() != 13 || !s.startsWith(QLatin1String("07")))
    return false;
  const int d1 = Mod11Dez(Soma(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  const int d2 = Mod11Dez(Soma(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return D(s, 11) == d1 && D(s, 12) == d2;
}

bool ES(const QString &s) { return Nove(s, Mod11Resto2); }

bool GO(const QString &s)
{
  if (s.size() != 9)
    return false;
  const int prefixo = s.left(2).toInt();
  if (prefixo != 10 && prefixo != 11 && prefixo != 15 && (prefixo < 20 || prefixo > 29))
    return false;
  const QString base = s.left(8);
  // This one base is accepted with either digit, before any sum is made.
  if (base == QLatin1String("11094402"))
    return D(s, 8) == 0 || D(s, 8) == 1;
  const int r = Soma(s, Decrescente(9)) % 11;
  int d = 11 - r;
  if (r == 0)
    d = 0;
  else if (r == 1) {
    // Remainder 1 would give 10, so the digit is 1 for bases inside this range and 0 outside it.
    const int n = base.toInt();
    d = n >= 10103105 && n <= 10119997 ? 1 : 0;
  }
  return D(s, 8) == d;
}

bool MA(const QString &s) { return s.startsWith(QLatin1String("12")) && Nove(s, Mod11Resto2); }

bool MT(const QString &s)
{
  if (s.size() < 9 || s.size() > 11)
    return false;
  // Zeros on the left add nothing to the sum but line the digits up with the ten weights, so one
  // list serves lengths 9 to 11.
  const QString t = s.rightJustified(11, u'0');
  return D(t, 10) == Mod11Resto2(Soma(t, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool MS(const QString &s)
{
  if (!s.startsWith(QLatin1String("28")) && !s.startsWith(QLatin1String("50")))
    return false;
  return Nove(s, [](int soma) {
    const int r = soma % 11;
    if (r == 0)
      return 0;
    return 11 - r > 9 ? 0 : 11 - r;
  });
}

bool MG(const QString &s)
{
  if (s.size() != 13)
    return false;
  // First digit: a zero after the municipality code, weights 1 and 2 alternating, the digits of
  // each product added; the distance to the next multiple of ten.
  const QString a = s.left(3) + u'0' + s.mid(3, 8);
  int soma = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    // A product of 18 counts as 1 + 8 = 9.
    const int p = D(a, i) * (i % 2 == 0 ? 1 : 2);
    soma += p / 10 + p % 10;
  }
  // A sum of 32 gives 8. The outer % 10 turns the 10 of a sum such as 30 into 0.
  const int d1 = (10 - soma % 10) % 10;
  const QString b = s.left(11) + QChar(u'0' + d1);
  const int d2 = Mod11Resto2(Soma(b, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return D(s, 11) == d1 && D(s, 12) == d2;
}

bool PA(const QString &s) { return s.startsWith(QLatin1String("15")) && Nove(s, Mod11Resto2); }

bool PB(const QString &s) { return Nove(s, Mod11Dez); }

bool PR(const QString &s)
{
  if (s.size() != 10)
    return false;
  // The first digit covers eight digits; the second covers those and the first check digit.
  const int d1 = Mod11Resto2(Soma(s, {3, 2, 7, 6, 5, 4, 3, 2}));
  const int d2 = Mod11Resto2(Soma(s, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
  return D(s, 8) == d1 && D(s, 9) == d2;
}

bool PE(const QString &s)
{
  if (s.size() == 9) {
    const int d1 = Mod11Resto2(Soma(s, Decrescente(8)));
    const int d2 = Mod11Resto2(Soma(s, Decrescente(9)));
    return D(s, 7) == d1 && D(s, 8) == d2;
  }
  if (s.size() == 14) { // the older CACEPE number
    int d = 11 - Soma(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    // 10 becomes 0 and 11 becomes 1, unlike Mod11Dez, which gives 0 for both.
    if (d > 9)
      d -= 10;
    return D(s, 13) == d;
  }
  return false;
}

bool PI(const QString &s) { return Nove(s, Mod11Dez); }

bool RJ(const QString &s)
{
  return s.size() == 8 && D(s, 7) == Mod11Resto2(Soma(s, {2, 7, 6, 5, 4, 3, 2}));
}

bool RN(const QString &s)
{
  if ((s.size() != 9 && s.size() != 10) || !s.startsWith(QLatin1String("20")))
    return false;
  // The length sets the first weight: nine digits use 9 to 2, ten digits use 10 to 2.
  const int n = int(s.size());
  int d = Soma(s, Decrescente(n)) * 10 % 11;
  if (d == 10)
    d = 0;
  return D(s, n - 1) == d;
}

bool RS(const QString &s)
{
  return s.size() == 10 && D(s, 9) == Mod11Dez(Soma(s, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool RO(const QString &s)
{
  auto digito = [](int soma) {
    const int d = 11 - soma % 11;
    return d >= 10 ? d - 10 : d;
  };
  if (s.size() == 14)
    return D(s, 13) == digito(Soma(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  if (s.size() == 9) // before 2000: municipality, five digits of the company and the check digit
    return D(s, 8) == digito(Soma(s, {6, 5, 4, 3, 2}, 3));
  return false;
}

bool RR(const QString &s)
{
  // Modulo 9 gives 0 to 8, so a number ending in 9 never passes.
  return s.size() == 9 && s.startsWith(QLatin1String("24")) && D(s, 8) == Soma(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool SC(const QString &s) { return Nove(s, Mod11Resto2); }

bool SP(const QString &s)
{
  // Takes the last digit of the remainder: a sum of 21 leaves 10 and gives 0.
  auto digito = [](int soma) { return soma % 11 % 10; };
  if (s.size() == 13 && s.at(0) == u'P') { // rural producer: P, eight digits, check digit, three digits
    // Without the P the positions match the common form. The last three digits must be digits but
    // enter no sum.
    const QString t = s.mid(1);
    return SoDigitos(t) && D(t, 8) == digito(Soma(t, {1, 3, 4, 5, 6, 7, 8, 10}));
  }
  if (s.size() != 12 || !SoDigitos(s))
    return false;
  const int d1 = digito(Soma(s, {1, 3, 4, 5, 6, 7, 8, 10}));
  // Covers the first eleven digits, including the first check digit at position 8.
  const int d2 = digito(Soma(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return D(s, 8) == d1 && D(s, 11) == d2;
}

bool SE(const QString &s) { return Nove(s, Mod11Dez); }

bool TO(const QString &s)
{
  if (s.size() == 9)
    return Nove(s, Mod11Resto2);
  if (s.size() == 11) { // older form: the 3rd and 4th digits are the company kind and stay out
    const QString tipo = s.mid(2, 2);
    if (tipo != QLatin1String("01") && tipo != QLatin1String("02") && tipo != QLatin1String("03") &&
        tipo != QLatin1String("99"))
      return false;
    // Joins positions 0-1 and 4-9 into the eight digits that the weights 9 to 2 expect.
    const QString base = s.left(2) + s.mid(4, 6);
    return D(s, 10) == Mod11Resto2(Soma(base, Decrescente(9)));
  }
  return false;
}

const QHash<QString, Regra> &Regras()
{
  // Built on the first call and kept. Keys are upper case, as IEValida looks them up; a state
  // without an entry is refused there.
  static const QHash<QString, Regra> regras = {
      {QStringLiteral("AC"), AC}, {QStringLiteral("AL"), AL}, {QStringLiteral("AP"), AP}, {QStringLiteral("AM"), AM},
      {QStringLiteral("BA"), BA}, {QStringLiteral("CE"), CE}, {QStringLiteral("DF"), DF}, {QStringLiteral("ES"), ES},
      {QStringLiteral("GO"), GO}, {QStringLiteral("MA"), MA}, {QStringLiteral("MT"), MT}, {QStringLiteral("MS"), MS},
      {QStringLiteral("MG"), MG}, {QStringLiteral("PA"), PA}, {QStringLiteral("PB"), PB}, {QStringLiteral("PR"), PR},
      {QStringLiteral("PE"), PE}, {QStringLiteral("PI"), PI}, {QStringLiteral("RJ"), RJ}, {QStringLiteral("RN"), RN},
      {QStringLiteral("RS"), RS}, {QStringLiteral("RO"), RO}, {QStringLiteral("RR"), RR}, {QStringLiteral("SC"), SC},
      {QStringLiteral("SP"), SP}, {QStringLiteral("SE"), SE}, {QStringLiteral("TO"), TO}};
  return regras;
}

} // namespace

bool IEValida(const QString &texto, const QString &uf)
{
  const QString t = texto.trimmed();
  // Answered before the state is looked up, so an empty text or ISENTO passes even with an unknown
  // uf.
  if (t.isEmpty() || t.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
    return true;
  const QString sigla = uf.trimmed().toUpper();
  const auto regra = Regras().constFind(sigla);
  if (regra == Regras().constEnd())
    return false;
  QString s = SemSeparadores(t);
  // Only São Paulo's rural producers carry a letter.
  const bool rural = sigla == QLatin1String("SP") && s.size() == 13 && s.at(0).toUpper() == u'P';
  // SP compares with a capital P, so a small one is raised here.
  if (rural)
    s[0] = u'P';
  // The rules turn characters into numbers without checking them, so nothing but digits may go
  // past this point, the rural P aside.
  if (!(rural ? SoDigitos(s.mid(1)) : SoDigitos(s)))
    return false;
  return (*regra)(s);
}
