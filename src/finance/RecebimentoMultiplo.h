#pragma once
// One payment of a customer against all his open receivables: the titles with the discount, fine
// and interest a payment now earns or owes, a typed total spread over them, and the settling in
// due-date order, first with the customer's credit and then with the money, until the amount runs
// out; a title paid in part leaves a remainder and money left over becomes customer credit.
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TTituloReceber
{
  qint64 IdConta = 0;
  QDate DtVencimento;
  Currency Valor;
  QString Historico;
  Currency Desconto;
  Currency Multa;
  Currency Juros;
  QString CodContasCaixa;

  Currency Pagar() const { return Valor - Desconto + Multa + Juros; }
};

// The customer's open receivables by due date with the charges of group "contas" at agora.
QList<TTituloReceber> TitulosEmAberto(int idPessoa, const QDateTime &agora, const QSqlDatabase &conexao);

struct TTotaisTitulos
{
  Currency Debito;
  Currency Desconto;
  Currency Multa;
  Currency Juros;
};
// Each sum rounded to two decimals.
TTotaisTitulos SomarTitulos(const QList<TTituloReceber> &titulos);

enum class TColunaRateio { Desconto, Multa, Juros };
// Spreads a typed total over the titles in proportion to their bases (the ratio to four decimals,
// each share to two, the rounding difference to the first title of largest base). A negative
// total is refused with the column's message and changes nothing; bases adding up to 0 change
// nothing either. Once the shares reach the total, the titles after get 0.
void RatearTotal(QList<TTituloReceber> &titulos, TColunaRateio coluna, Currency total);

struct TRecebimentoMultiplo
{
  int IdPessoa = 0;
  int IdCaixa = 0;
  QString CodContasCaixa; // "0": each title's own
  QString CodTipoPg;
  int IdOperador = 0;
  Currency ValorPago;
  Currency Credito;       // the customer's balance of credit
  QDate DtVencimentoResto; // invalid: the settlement's own rule
  QDateTime DtBaixa;
};

struct TLinhaReciboMultiplo
{
  qint64 Numero = 0;
  QString Historico;
  QDate DtVencimento;
  Currency Valor;
  QDateTime DtPagamento;
  Currency ValorPago;
};

struct TResultadoRecebimento
{
  QList<TLinhaReciboMultiplo> Linhas;
  Currency NovoCredito;
};

// Settles and writes the new credit on the caller's unit of work (nothing is committed here);
// any failure raises, and the caller's unit rolls everything back.
TResultadoRecebimento ReceberTitulos(const TRecebimentoMultiplo &r, const QList<TTituloReceber> &titulos,
                                     const QSqlDatabase &conexao);
