#include "reports/finance/FluxoCaixa.h"

#include "finance/SqlFinanceiro.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QSqlQuery>
#include <QTime>

namespace uFluxoCaixa {

namespace {

QDate DomingoDaSemana(const QDate &d) { return d.addDays(7 - d.dayOfWeek()); }
QDate UltimoDiaMes(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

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

namespace {

// The number after "RST:" in a remainder's history, as the server's unsigned cast reads it.
qint64 OrigemDoResto(const QString &historico)
{
  if (!historico.startsWith(QStringLiteral("RST:"), Qt::CaseInsensitive))
    return -1;
  const QString palavra = historico.section(u' ', 0, 0).mid(4);
  qsizetype n = 0;
  while (n < palavra.size() && palavra.at(n).isDigit())
    ++n;
  return n == 0 ? 0 : palavra.left(n).toLongLong();
}

struct TContaFluxo
{
  QChar tipo;
  int periodo = -1;
  Currency valor;
  qint64 origem = -1;
};

} // namespace

// One read of the accounts and one of the cash book for every period, summed here: a year of days
// would otherwise scan the accounts once a day.
QList<TSomasPeriodo> SomasPeriodos(const QSqlDatabase &conexao, const QList<QPair<QDate, QDate>> &periodos)
{
  QList<TSomasPeriodo> somas(periodos.size());
  if (periodos.isEmpty())
    return somas;
  const QDate primeiro = periodos.first().first, ultimo = periodos.last().second;
  const QVariant de = QDateTime(primeiro, QTime(0, 0)), ate = QDateTime(ultimo, QTime(23, 59, 59));
  const auto periodoDe = [&](const QDate &d) -> int {
    if (!d.isValid())
      return -1;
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
  QHash<qint64, TContaFluxo> contas;
  {
    QSqlQuery q = financeiro::Executar(
        conexao,
        QStringLiteral("SELECT idConta, tipo, status, dtPrevisao, dtBaixa, valor, historico FROM contas "
                       "WHERE tipo IN ('C', 'D') AND status IN ('A', 'P') AND dtPrevisao BETWEEN ? AND ?"),
        {de, ate});
    while (q.next()) {
      TContaFluxo c;
      const QString tipo = q.value(1).toString().toUpper();
      c.tipo = tipo.isEmpty() ? QChar() : tipo.at(0);
      const bool pago = q.value(2).toString().toUpper() == u"P";
      c.periodo = periodoDe(q.value(3).toDate());
      if (pago && periodoDe(q.value(4).toDate()) != c.periodo)
        c.periodo = -1;
      c.valor = financeiro::LerValor(q.value(5));
      c.origem = OrigemDoResto(q.value(6).toString());
      contas.insert(q.value(0).toLongLong(), c);
    }
  }
  for (const TContaFluxo &c : std::as_const(contas)) {
    if (c.periodo < 0)
      continue;
    // A remainder adds nothing when the account it came from, of the same kind, counts here too.
    if (c.origem >= 0) {
      const auto o = contas.constFind(c.origem);
      if (o != contas.constEnd() && o->tipo == c.tipo && o->periodo == c.periodo)
        continue;
    }
    TSomasPeriodo &s = somas[c.periodo];
    (c.tipo == u'C' ? s.previstoCredito : s.previstoDebito) += c.valor;
  }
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
    TSomasPeriodo &s = somas[i];
    (r.value(1).toString().toUpper() == u"C" ? s.realizadoCredito : s.realizadoDebito) += financeiro::LerValor(r.value(2));
  }
  return somas;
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
  // The periods first, then their sums in one pass.
  QList<QPair<QDate, QDate>> periodos;
  QStringList titulos;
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
    l.PrevistoSaldo = previsto + s.previstoCredito - s.previstoDebito;
    l.RealizadoInicial = realizado;
    l.RealizadoCredito = s.realizadoCredito;
    l.RealizadoDebito = s.realizadoDebito;
    l.RealizadoSaldo = realizado + s.realizadoCredito - s.realizadoDebito;
    l.Titulo = titulos.at(i);
    previsto = l.PrevistoSaldo;
    realizado = l.RealizadoSaldo;
    linhas.append(l);
  }
  return linhas;
}

} // namespace uFluxoCaixa
