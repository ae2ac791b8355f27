#pragma once
// Numbers, money and dates of reports as a Brazilian station shows them (decimal comma, "." between
// thousands, dd/mm/yyyy), whatever the locale of the station that prints.
//
// Number masks: literal text around one run of "#", "0" and ","; an optional "." starts the
// decimals. A "," anywhere turns on thousands separators; "0" is a digit always shown, "#" one shown
// only when needed ("#,###.##" gives "" for zero and ",5" for one half). "%2.2m" is money: "R$ "
// and two decimals. Date masks use d, m (month), yyyy, h, n (minutes) and s.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// A number mask taken apart: the literal texts around its digits, whether it separates thousands,
// how many integer digits it always shows and how many decimals it shows always and at most. Money
// ("%2.2m") is "R$ " and its decimals; a mask without digits has digitos false.
struct TMascaraNumero
{
  bool digitos = false;
  bool moeda = false;
  QString prefixo, sufixo;
  bool milhar = false;
  int inteiros = 0;
  int minDecimais = 0;
  int maxDecimais = 0;
};
TMascaraNumero LerMascaraNumero(const QString &mascara);

QString FormatarNumero(double valor, const QString &mascara);
QString FormatarData(const QDateTime &valor, const QString &mascara);
// A field's value through its mask; without a mask numbers go as pt-BR text and dates as dd/mm/yyyy.
QString FormatarValor(const QVariant &valor, const QString &mascara);
// The long date of the place-and-date lines: "17 de dezembro de 2026".
QString DataPorExtenso(const QDate &data);
