#pragma once
// Amounts written and read with the system's pt-BR number settings, amounts in words and check digits.
#include "core/Currency.h"

#include <QLocale>
#include <QString>

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// pt-BR without thousands separators, as edit boxes and grids write and read numbers.
QLocale LocaleBR();

// ffFixed "1234,50"; ffNumber "1.234,50"; ffCurrency "R$ 1.234,50"; ffGeneral shortest, decimals
// ignored; ffExponent "1,23E+03" with that many decimals. The amount is rounded to the decimals by
// Currency::Arredondado, the one rounding of amounts: formatting adds no rule of its own.
QString FormatarValor(Currency valor, TFloatFormat formato, int decimais);
// An approximate-tax sum as every document of a sale prints it, "R$ 0,08": the NFC-e and the CF-e
// write these sums through this one routine.
QString MoedaTributoAproximado(Currency valor);
// "12,5": plain text with the decimal comma.
QString ValorTexto(Currency valor);
// "12.5": for SQL.
QString ValorSQL(Currency valor);
// "1.234,56" reads 1234.56; 0 when the text is not a number.
Currency TextoParaValor(const QString &texto);
// Raises EConvertError when the trimmed text is not a whole number.
int TextoParaInteiro(const QString &texto);
int TextoParaInteiroDef(const QString &texto);

// The value in Portuguese words; with moeda, "Reais" and "Centavos". Raises EParamError from one
// thousand million up.
QString ValorPorExtenso(bool moeda, Currency valor);
// Fixed with that many decimals and without separators or sign: 1234,5 with 2 gives "123450".
QString ValorSemPontuacao(Currency valor, int decimais);

// Weights 2..pesoMaximo from the right; 11 - (sum mod 11), or substituto when that is 10 or 11.
// Raises EConvertError on a character that is not a digit.
QString Modulo11(const QString &digitos, int pesoMaximo, const QString &substituto);
// The same over digits and capital letters, each weighing its code minus 48 ('A' is 17), as the
// alphanumeric CNPJ does; used for access keys, which carry that CNPJ.
QString Modulo11Alfanumerico(const QString &texto, int pesoMaximo, const QString &substituto);
// The check digit of the first 12 digits of an EAN-13 code.
int DigitoEAN13(const QString &digitos);

// Bank kinds of the bank-slip layer.
enum TTipoCobranca {
  cobNenhum,
  cobBancoDoBrasil,
  cobBancoDoNordeste,
  cobSantander,
  cobCaixaSicob,
  cobCaixaEconomica,
  cobBradesco,
  cobItau,
  cobHSBC,
  cobSicred,
};

// The bank kind of a bank code ("001" is bank 1); layout 0 or 1 picks the Caixa kind.
TTipoCobranca GetTipoCobranca(const QString &codigoBanco, int layout);
