#include "reports/finance/FluxoCaixa.h"

#include "finance/SqlFinanceiro.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

namespace uFluxoCaixa {

namespace {

QDate DomingoDaSemana(const QDate &d) { return d.addDays(7 - d.dayOfWeek()); }
QDate UltimoDiaMes(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// An account counts in the period when open and expected in it, or paid with both its expected
// date and its settlement in it.
QString Contada(const QString &a)
{
  return QStringLiteral("((%1.status = 'A' AND %1.dtPrevisao BETWEEN ? AND ?) OR "
                        "(%1.status = 'P' AND %1.dtPrevisao BETWEEN ? AND ? AND %1.dtBaixa BETWEEN ? AND ?))")
      .arg(a);
}

} // namespace

QString TPeriodoFluxo::Periodo() const
{
  return DtInicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" <=> ") + DtFim.toString(QStringLiteral("dd/MM/yyyy"));
}

Currency SaldoAnterior(const QSqlDatabase &conexao, const QDate &inicio)
{
  QSqlQuery q = financeiro::Executar(
      conexao, QStringLiteral("SELECT SUM(IF(tipo = 'C', valor, -valor)) FROM livro_caixa WHERE dtLancamento < ?"),
      {QDateTime(inicio, QTime(0, 0))});
  return q.next() ? financeiro::LerValor(q.value(0)) : Currency();
}

TSomasPeriodo SomasPeriodo(const QSqlDatabase &conexao, const QDate &inicio, const QDate &fim)
{
  const QVariant de = QDateTime(inicio, QTime(0, 0)), ate = QDateTime(fim, QTime(23, 59, 59));
  const QVariantList periodo{de, ate, de, ate, de, ate};
  TSomasPeriodo s;
  // A remainder adds nothing when the account it came from, of the same kind, counts here too.
  QSqlQuery q = financeiro::Executar(
      conexao,
      QStringLiteral("SELECT c.tipo, SUM(IF(c.historico LIKE 'RST:%' AND EXISTS (SELECT 1 FROM contas o WHERE o.tipo = c.tipo "
                     "AND o.idConta = CAST(SUBSTRING(SUBSTRING_INDEX(c.historico, ' ', 1), 5) AS UNSIGNED) AND ") +
          Contada(QStringLiteral("o")) + QStringLiteral("), 0, c.valor)) FROM contas c WHERE c.tipo IN ('C', 'D') AND ") +
          Contada(QStringLiteral("c")) + QStringLiteral(" GROUP BY c.tipo"),
      periodo + periodo);
  while (q.next())
    (q.value(0).toString() == u"C" ? s.previstoCredito : s.previstoDebito) = financeiro::LerValor(q.value(1));
  QSqlQuery r = financeiro::Executar(conexao,
                                     QStringLiteral("SELECT l.tipo, SUM(l.valor) FROM livro_caixa l "
                                                    "JOIN contas_caixa cc ON cc.codContasCaixa = l.codContasCaixa "
                                                    "WHERE l.tipo IN ('C', 'D') AND l.dtLancamento BETWEEN ? AND ? "
                                                    "AND COALESCE(cc.tpTransferencia, 0) <> 1 GROUP BY l.tipo"),
                                     {de, ate});
  while (r.next())
    (r.value(0).toString() == u"C" ? s.realizadoCredito : s.realizadoDebito) = financeiro::LerValor(r.value(1));
  return s;
}

QList<TPeriodoFluxo> CalcularFluxo(const QSqlDatabase &conexao, int periodicidade, QDate &inicio, QDate &fim)
{
  QDate p = inicio, q = inicio;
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
  if (p > fim)
    return linhas;
  Currency previsto = SaldoAnterior(conexao, p);
  Currency realizado = previsto;
  while (p <= fim) {
    const TSomasPeriodo s = SomasPeriodo(conexao, p, q);
    TPeriodoFluxo l;
    l.Indice = int(linhas.size()) + 1;
    l.DtInicio = p;
    l.DtFim = q;
    l.PrevistoInicial = previsto;
    l.PrevistoCredito = s.previstoCredito;
    l.PrevistoDebito = s.previstoDebito;
    l.PrevistoSaldo = previsto + s.previstoCredito - s.previstoDebito;
    l.RealizadoInicial = realizado;
    l.RealizadoCredito = s.realizadoCredito;
    l.RealizadoDebito = s.realizadoDebito;
    l.RealizadoSaldo = realizado + s.realizadoCredito - s.realizadoDebito;
    previsto = l.PrevistoSaldo;
    realizado = l.RealizadoSaldo;
    switch (periodicidade) {
    case pSemana:
      l.Titulo = QStringLiteral("%1 - %2").arg(p.weekNumber(), 2, 10, QLatin1Char('0')).arg(p.year());
      p = p.addDays(7);
      q = DomingoDaSemana(p);
      break;
    case pMes:
      l.Titulo = p.toString(QStringLiteral("MM/yyyy"));
      p = p.addMonths(1);
      q = UltimoDiaMes(p);
      break;
    case pAno:
      l.Titulo = p.toString(QStringLiteral("yyyy"));
      p = p.addMonths(12);
      q = QDate(p.year(), 12, 31);
      break;
    default:
      l.Titulo = p.toString(QStringLiteral("dd/MM/yyyy"));
      p = p.addDays(1);
      q = p;
      break;
    }
    linhas.append(l);
  }
  return linhas;
}

} // namespace uFluxoCaixa
