#include "core/Validadores.h"

#include "core/ValidadoresApoio.h"

#include <QRegularExpression>

using validadores::SemSeparadores;
using validadores::SoDigitos;

namespace {

bool UmSoDigito(const QString &s) { return s.count(s.at(0)) == s.size(); }

int Valor(QChar c) { return c.unicode() - 48; }

// Modulo-11 check digit over s with the weights given (left to right): remainder below 2 gives 0.
int DigitoMod11(const QString &s, const QList<int> &pesos)
{
  int soma = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    soma += Valor(s.at(i)) * pesos.at(i);
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

} // namespace

bool CPFValido(const QString &texto)
{
  const QString s = SemSeparadores(texto);
  if (s.size() != 11 || !SoDigitos(s) || UmSoDigito(s))
    return false;
  const int d1 = DigitoMod11(s.left(9), {10, 9, 8, 7, 6, 5, 4, 3, 2});
  const int d2 = DigitoMod11(s.left(10), {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
  return Valor(s.at(9)) == d1 && Valor(s.at(10)) == d2;
}

bool CNPJValido(const QString &texto)
{
  const QString s = SemSeparadores(texto);
  if (s.size() != 14 || !SoDigitos(s.right(2)))
    return false;
  for (qsizetype i = 0; i < 12; ++i) {
    const QChar c = s.at(i);
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')))
      return false;
  }
  if (UmSoDigito(s))
    return false;
  const int d1 = DigitoMod11(s.left(12), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
  const int d2 = DigitoMod11(s.left(13), {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
  return Valor(s.at(12)) == d1 && Valor(s.at(13)) == d2;
}

bool EmailValido(const QString &texto, bool aceitarVazio)
{
  if (texto.isEmpty())
    return aceitarVazio;
  // Local part of the usual unquoted characters, no leading, trailing or doubled dot; a domain of
  // at least two labels of letters, digits and inner hyphens, ending in a label of letters.
  static const QRegularExpression re(QStringLiteral(
      R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*@([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)+[A-Za-z]{2,63}$)"));
  return texto.size() <= 254 && texto.indexOf(u'@') <= 64 && re.match(texto).hasMatch();
}

bool CEPValido(const QString &texto)
{
  const QString s = SemSeparadores(texto);
  return s.size() == 8 && SoDigitos(s) && s.toInt() >= 1000000;
}

bool SuframaValido(const QString &texto)
{
  if (texto.trimmed().isEmpty())
    return true;
  QString s = SemSeparadores(texto);
  if (s.size() == 8)
    s.prepend(u'0');
  if (s.size() != 9 || !SoDigitos(s))
    return false;
  return Valor(s.at(8)) == DigitoMod11(s.left(8), {9, 8, 7, 6, 5, 4, 3, 2});
}

bool GTINValido(const QString &texto, bool aceitarVazio)
{
  if (texto.isEmpty())
    return aceitarVazio;
  if (texto.size() == 13 && texto.startsWith(u'9'))
    return false;
  const qsizetype n = texto.size();
  if ((n != 8 && n != 12 && n != 13 && n != 14) || !SoDigitos(texto))
    return false;
  // GS1: weights 3 and 1 alternating from the digit next to the check digit.
  int soma = 0;
  for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
    soma += Valor(texto.at(i)) * int(peso);
  return Valor(texto.at(n - 1)) == (10 - soma % 10) % 10;
}
