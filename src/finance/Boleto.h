#pragma once
// Registered bank slips: our number and its check digit, the free field, the 44-digit barcode and
// the 47-digit digitable line, per bank and wallet as each bank publishes them.
#include "core/Currency.h"
#include "core/Numeros.h"

#include <QDate>
#include <QString>

struct TDadosBoleto
{
  TTipoCobranca Tipo = cobNenhum;
  QString Agencia;       // digits only, as the bank's account holder sees them
  QString AgenciaDigito; // Sicredi: the two-digit post (posto) of the cooperative
  QString Conta;
  QString ContaDigito;
  QString CodigoCedente; // beneficiary code (Caixa: 6 digits, Sicredi: 5, Santander: 7)
  QString Convenio;      // Banco do Brasil agreement: 4, 6 or 7 digits
  QString Carteira;
  QString NossoNumero;   // the sequence part only; the bank's prefixes and digits are added here
  QDate DataDocumento;   // Sicredi: its year enters our number
  QDate Vencimento;
  Currency Valor;
};

// The three-digit bank code and the bank's name; empty for kinds with no slip here.
QString CodigoBancoCobranca(TTipoCobranca tipo);
QString NomeBancoCobranca(TTipoCobranca tipo);
// True for the kinds whose slips, remittance files and return files this system builds.
bool CobrancaSuportada(TTipoCobranca tipo);

// Days since 07/10/1997, restarting at 1000 after 9999 (22/02/2025 is 1000 again).
// Raises EParamError for a date before the base.
int FatorVencimento(const QDate &vencimento);

// Module 10 with weights 2 and 1 from the right, products above 9 reduced to their digit sum.
int Modulo10(const QString &digitos);

// Our number as printed on the slip, with the bank's prefix and check digit.
QString NossoNumeroImpresso(const TDadosBoleto &d);
// The bank's check digit of our number ("P" for Bradesco's remainder 1, "X" for Banco do Brasil's 10).
QString DigitoNossoNumero(const TDadosBoleto &d);
// Our number as the remittance file carries it (digits and check digit, the bank's width).
QString NossoNumeroRemessa(const TDadosBoleto &d);

// The 25 positions 20 to 44 of the barcode. Raises EParamError when a field the bank needs is
// missing or too long, or the kind has no slip here.
QString CampoLivre(const TDadosBoleto &d);
// The 44 digits: bank, currency 9, general check digit, due factor, amount in cents, free field.
QString CodigoBarrasBoleto(const TDadosBoleto &d);
QString MontarCodigoBarras(const QString &banco, int fator, Currency valor, const QString &campoLivre);
// The digitable line of a 44-digit barcode, formatted "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE".
QString LinhaDigitavel(const QString &codigoBarras);
// Back from a digitable line (with or without punctuation) to its barcode; raises EParamError when a
// field's check digit or the general digit does not hold.
QString CodigoBarrasDaLinha(const QString &linha);
