#pragma once
// Sales and rates whose approximate taxes fall on exact half cents, with the amounts every document
// of a sale prints for them: each sum taken whole and rounded once to cents by the rounding of money
// (nearest, an exact half to the even cent). The NFC-e and the CF-e are both checked against it.
#include <QList>
#include <QString>
#include <QStringList>

namespace tributosaproximados {

struct TCaso
{
  const char *nome;
  QStringList itens; // "quantity x unit price" of product 1, one item each
  QString nacional, estadual, municipal; // rates of the product's NCM, in %
  QString esperadoFederal, esperadoEstadual, esperadoMunicipal; // the texts printed
};

inline QList<TCaso> Casos()
{
  return {
      {"1,50 at 10/5/1", {QStringLiteral("1x1.50")}, QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("1"),
       QStringLiteral("R$ 0,15"), QStringLiteral("R$ 0,08"), QStringLiteral("R$ 0,02")},
      {"2,50 at 10/5/1", {QStringLiteral("1x2.50")}, QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("1"),
       QStringLiteral("R$ 0,25"), QStringLiteral("R$ 0,12"), QStringLiteral("R$ 0,02")},
      {"4,50 at 1/3/7", {QStringLiteral("1x4.50")}, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("7"),
       QStringLiteral("R$ 0,04"), QStringLiteral("R$ 0,14"), QStringLiteral("R$ 0,32")},
      {"0,10 at 5/15/25", {QStringLiteral("1x0.10")}, QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("25"),
       QStringLiteral("R$ 0,00"), QStringLiteral("R$ 0,02"), QStringLiteral("R$ 0,02")},
      // Two half cents make a cent: the sum is rounded, never each item.
      {"two of 0,50 at 5/5/5", {QStringLiteral("1x0.50"), QStringLiteral("1x0.50")}, QStringLiteral("5"), QStringLiteral("5"),
       QStringLiteral("5"), QStringLiteral("R$ 0,05"), QStringLiteral("R$ 0,05"), QStringLiteral("R$ 0,05")},
      {"3 x 10,60 at 10/5/1", {QStringLiteral("3x10.60")}, QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("1"),
       QStringLiteral("R$ 3,18"), QStringLiteral("R$ 1,59"), QStringLiteral("R$ 0,32")},
  };
}

} // namespace tributosaproximados
