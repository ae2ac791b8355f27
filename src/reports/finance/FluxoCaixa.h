#pragma once
// The cash flow of a period cut into days, weeks (Monday to Sunday), months or years: accounts
// expected in each period beside the cash-book money in and out, both balances running from the
// cash book's balance before the start.
#include "core/Currency.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace uFluxoCaixa {

enum TPeriodicidade { pDia = 0, pSemana = 1, pMes = 2, pAno = 3 };

struct TPeriodoFluxo
{
  QDate DtInicio, DtFim;
  Currency PrevistoInicial, PrevistoCredito, PrevistoDebito, PrevistoSaldo;
  Currency RealizadoInicial, RealizadoCredito, RealizadoDebito, RealizadoSaldo;
  int Indice = 0;
  QString Titulo;
  // "dd/mm/yyyy <=> dd/mm/yyyy"
  QString Periodo() const;
};

struct TSomasPeriodo
{
  Currency previstoCredito, previstoDebito, realizadoCredito, realizadoDebito;
};

// Every cash-book row before that day: "C" adds, any other letter subtracts.
Currency SaldoAnterior(const QSqlDatabase &conexao, const QDate &inicio);
// The four sums of each of the periods (in order, contiguous; each from its first day at 00:00:00
// to its last at 23:59:59), read in one pass.
QList<TSomasPeriodo> SomasPeriodos(const QSqlDatabase &conexao, const QList<QPair<QDate, QDate>> &periodos);
// The periods from inicio to fim; the two dates come back widened to whole weeks, months or years.
QList<TPeriodoFluxo> CalcularFluxo(const QSqlDatabase &conexao, int periodicidade, QDate &inicio, QDate &fim);

} // namespace uFluxoCaixa
