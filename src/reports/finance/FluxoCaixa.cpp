/*
 * Computes a cash flow by day, week, month or year, with a forecast side from the accounts and a
 * realized side from the cash book. CalcularFluxo widens the dates to whole periods, lists the
 * periods and has SomasPeriodos total them all in two grouped queries. It then chains the
 * balances: both sides start from SaldoAnterior, and each period opens with the closing balance of
 * the one before. The sums match the periods by index, so both lists must keep the same order.
 */
#include "reports/finance/FluxoCaixa.h"

#include "finance/SqlFinanceiro.h"

#include <QDateTime>
#include <QPair>
#include <QStringList>
#include <QSqlQuery>
#include <QTime>

namespace uFluxoCaixa {

namespace {

// Qt numbers Monday 1 and Sunday 7, so a Wednesday moves 4 days on and a Sunday stays where it is.
QDate DomingoDaSemana(const QDate &d) { return d.addDays(7 - d.dayOfWeek()); }
QDate UltimoDiaMes(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

} // namespace

QString TPeriodoFluxo::Periodo() const
{
  return DtInicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" <=> ") + DtFim.toString(QStringLiteral("dd/MM/yyyy"));
}

Currency SaldoAnterior(const QSqlDatabase &conexao, const QDate &inicio)
{
  // The strict comparison with midnight leaves out the entries of the first day itself, which
  // SomasPeriodos counts in the first period.
  QSqlQuery q = financeiro::Executar(
      conexao, QStringLiteral("SELECT SUM(IF(tipo = 'C', valor, -valor)) FROM livro_caixa WHERE dtLancamento < ?"),
      {QDateTime(inicio, QTime(0, 0))});
  return q.next() ? financeiro::LerValor(q.value(0)) : Currency();
}

// The accounts grouped by the server on what decides their period (expected date, paid or not,
// settlement date, kind) and, for a remainder, on the same of its origin: a year of days reads a
// few thousand groups, not every account.
QList<TSomasPeriodo> SomasPeriodos(const QSqlDatabase &conexao, const QList<QPair<QDate, QDate>> &periodos)
{
  // One zeroed entry per period from the start, so a period without movement still has its place
  // in the result.
  QList<TSomasPeriodo> somas(periodos.size());
  if (periodos.isEmpty())
    return somas;
  const QDate primeiro = periodos.first().first, ultimo = periodos.last().second;
  const QVariant de = QDateTime(primeiro, QTime(0, 0)), ate = QDateTime(ultimo, QTime(23, 59, 59));
  const auto periodoDe = [&](const QDate &d) -> int {
    if (!d.isValid())
      return -1;
    // Binary search: the periods must be in ascending order and must not overlap. A date before,
    // after or between them gives -1.
    qsizetype a = 0, b = periodos.size() - 1;
    while (a <= b) {
      const qsizetype m = (a + b) / 2;
      if (d < periodos.at(m).first)
        b = m - 1;
      else if (d > periodos.at(m).second)
        a = m + 1;
      else
        return int(m);
    }
    return -1;
  };
  // An account counts in the period when open and expected in it, or paid with both its expected
  // date and its settlement in it.
  const auto periodoConta = [&](const QVariant &previsao, const QVariant &pago, const QVariant &baixa) {
    const int p = periodoDe(previsao.toDate());
    // By month, an account expected on 10/03 and paid on 02/04 counts in neither month; by year it
    // counts. A paid account without a settlement date gets -1 as well.
    return pago.toBool() && periodoDe(baixa.toDate()) != p ? -1 : p;
  };
  // The origin of a remainder ("RST:" and the origin's number) is looked up among the accounts the
  // same rule counts, of the same kind.
  QSqlQuery q = financeiro::Executar(
      conexao,
      QStringLiteral("SELECT DATE(c.dtPrevisao), c.status = 'P', IF(c.status = 'P', DATE(c.dtBaixa), NULL), UPPER(c.tipo), "
                     "o.idConta IS NOT NULL, DATE(o.dtPrevisao), o.status = 'P', IF(o.status = 'P', DATE(o.dtBaixa), NULL), "
                     "SUM(c.valor) "
                     "FROM contas c LEFT JOIN contas o ON o.idConta = IF(c.historico LIKE 'RST:%', "
                     "CAST(REGEXP_SUBSTR(SUBSTRING_INDEX(SUBSTRING(c.historico, 5), ' ', 1), '^[0-9]+') AS UNSIGNED), NULL) "
                     "AND o.tipo = c.tipo AND o.status IN ('A', 'P') AND o.dtPrevisao BETWEEN ? AND ? "
                     "WHERE c.tipo IN ('C', 'D') AND c.status IN ('A', 'P') AND c.dtPrevisao BETWEEN ? AND ? "
                     "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8"),
      {de, ate, de, ate});
  // Columns 0 to 2 date the account, 3 is its kind, 4 tells whether an origin was found, 5 to 7
  // date that origin and 8 is the sum. Grouping by the first eight means one decision holds for
  // every account in the row. An origin expected outside the whole span is not joined, so its
  // remainder counts by itself.
  while (q.next()) {
    const int i = periodoConta(q.value(0), q.value(1), q.value(2));
    if (i < 0)
      continue;
    // A remainder adds nothing when the account it came from counts in the same period.
    if (q.value(4).toBool() && periodoConta(q.value(5), q.value(6), q.value(7)) == i)
      continue;
    TSomasPeriodo &s = somas[i];
    (q.value(3).toString() == u"C" ? s.previstoCredito : s.previstoDebito) += financeiro::LerValor(q.value(8));
  }
  // The realized side goes by the cash book's entry date. The inner join leaves out entries whose
  // account is not in contas_caixa, and COALESCE keeps those whose transfer flag is null.
  QSqlQuery r = financeiro::Executar(conexao,
                                     QStringLiteral("SELECT DATE(l.dtLancamento), l.tipo, SUM(l.valor) FROM livro_caixa l "
                                                    "JOIN contas_caixa cc ON cc.codContasCaixa = l.codContasCaixa "
                                                    "WHERE l.tipo IN ('C', 'D') AND l.dtLancamento BETWEEN ? AND ? "
                                                    "AND COALESCE(cc.tpTransferencia, 0) <> 1 "
                                                    "GROUP BY DATE(l.dtLancamento), l.tipo"),
                                     {de, ate});
  while (r.next()) {
    const int i = periodoDe(r.value(0).toDate());
    if (i < 0)
      continue;
    // The kind is put in upper case before the comparison, so a lower-case "c" also goes to the
    // credits.
    TSomasPeriodo &s = somas[i];
    (r.value(1).toString().toUpper() == u"C" ? s.realizadoCredito : s.realizadoDebito) += financeiro::LerValor(r.value(2));
  }
  return somas;
}

QList<TPeriodoFluxo> CalcularFluxo(const QSqlDatabase &conexao, int periodicidade, QDate &inicio, QDate &fim)
{
  QDate p = inicio, q = inicio;
  // inicio and fim are the caller's and come back widened. By week, 13/03/2024 to 20/03/2024
  // becomes Monday 11/03 to Sunday 24/03, which makes two periods. By day they stay as given, and
  // p and q are both the first day.
  switch (periodicidade) {
  case pSemana:
    inicio = inicio.addDays(1 - inicio.dayOfWeek());
    fim = DomingoDaSemana(fim);
    p = inicio;
    q = DomingoDaSemana(p);
    break;
  case pMes:
    inicio = QDate(inicio.year(), inicio.month(), 1);
    fim = UltimoDiaMes(fim);
    p = inicio;
    q = UltimoDiaMes(p);
    break;
  case pAno:
    inicio = QDate(inicio.year(), 1, 1);
    fim = QDate(fim.year(), 12, 31);
    p = inicio;
    q = QDate(p.year(), 12, 31);
    break;
  default:
    break;
  }
  QList<TPeriodoFluxo> linhas;
  // A start after the end gives no rows. Past this point the loop runs at least once, which
  // periodos.first() below depends on.
  if (p > fim)
    return linhas;
  // The periods first, then their sums in one pass.
  QList<QPair<QDate, QDate>> periodos;
  QStringList titulos;
  // Each turn adds one period and one title, keeping the lists in step. p stays on the first day
  // of its period, so adding 7 days, 1 month or 12 months lands on the next start, and q is worked
  // out again from it.
  while (p <= fim) {
    periodos.append({p, q});
    switch (periodicidade) {
    case pSemana:
      titulos << QStringLiteral("%1 - %2").arg(p.weekNumber(), 2, 10, QLatin1Char('0')).arg(p.year());
      p = p.addDays(7);
      q = DomingoDaSemana(p);
      break;
    case pMes:
      titulos << p.toString(QStringLiteral("MM/yyyy"));
      p = p.addMonths(1);
      q = UltimoDiaMes(p);
      break;
    case pAno:
      titulos << p.toString(QStringLiteral("yyyy"));
      p = p.addMonths(12);
      q = QDate(p.year(), 12, 31);
      break;
    default:
      titulos << p.toString(QStringLiteral("dd/MM/yyyy"));
      p = p.addDays(1);
      q = p;
      break;
    }
  }
  const QList<TSomasPeriodo> somas = SomasPeriodos(conexao, periodos);
  Currency previsto = SaldoAnterior(conexao, periodos.first().first);
  // The forecast also starts from the cash book's real balance; the two sides part only through
  // their own credits and debits.
  Currency realizado = previsto;
  for (qsizetype i = 0; i < periodos.size(); ++i) {
    const TSomasPeriodo &s = somas.at(i);
    TPeriodoFluxo l;
    l.Indice = int(i) + 1;
    l.DtInicio = periodos.at(i).first;
    l.DtFim = periodos.at(i).second;
    l.PrevistoInicial = previsto;
    l.PrevistoCredito = s.previstoCredito;
    l.PrevistoDebito = s.previstoDebito;
    // From 1.000,00, forecast credits of 300,00 and debits of 100,00 close at 1.200,00, while
    // realized ones of 200,00 and 50,00 close at 1.150,00.
    l.PrevistoSaldo = previsto + s.previstoCredito - s.previstoDebito;
    l.RealizadoInicial = realizado;
    l.RealizadoCredito = s.realizadoCredito;
    l.RealizadoDebito = s.realizadoDebito;
    l.RealizadoSaldo = realizado + s.realizadoCredito - s.realizadoDebito;
    l.Titulo = titulos.at(i);
    // Carried over only after the row is filled, because the opening and closing balances above
    // both need the previous value.
    previsto = l.PrevistoSaldo;
    realizado = l.RealizadoSaldo;
    linhas.append(l);
  }
  return linhas;
}

} // namespace uFluxoCaixa
