/*
 * Reads a fuel station's tank, delivery, fuelling and totalizer tables and balances the volumes
 * found there. DiasProduto gives the product days of a period; from one of them a caller can go
 * down through Tanques to DiaTanque and DiaBicos for the same day. The queries that count or sum
 * sales share kVendaCombustivel, and fuellings are matched from the start of a day up to, but not
 * including, the start of the next. The two balance functions use no database, only the amounts
 * they are given.
 */
#include "books/LeituraCombustivel.h"

#include "core/Calculo.h"
#include "platform/db/ComandosPreparados.h"

#include <QSqlQuery>
#include <QVariant>

namespace combustivel {

namespace {

// Reads by column name, so the name passed here must match a column or alias in the query's SELECT
// list.
Currency MoedaCombustivel(const QSqlQuery &q, const char *nome) { return LerMoedaSql(q.value(QLatin1String(nome))); }

// Fuellings that are sales; status "A" is a calibration.
const char *const kVendaCombustivel = "(a.status IS NULL OR a.status <> 'A')";

} // namespace

// Loss and gain are two sides of one difference, so at most one is above zero. Opening 1000,
// entries 500, sales 300 and closing 1190 give available 1500, book 1200 and loss 10; a closing of
// 1205 gives gain 5 instead.
TBalanco BalancoTanque(Currency abertura, Currency entradas, Currency saidas, Currency fechamento)
{
  TBalanco b;
  b.Disponivel = abertura + entradas;
  b.Escritural = b.Disponivel - saidas;
  b.Perda = b.Escritural > fechamento ? b.Escritural - fechamento : Currency();
  b.Ganho = fechamento > b.Escritural ? fechamento - b.Escritural : Currency();
  return b;
}

TVendasBico VendasBico(Currency leituraInicial, Currency leituraFinal, Currency afericoes)
{
  // Sales are the totalizer's advance less the calibrations: readings 100 and 150 with 20
  // calibrated give 30.
  TVendasBico v{afericoes, leituraFinal - leituraInicial - afericoes};
  if (v.Vendas < Currency()) {
    // Vendas is still negative here, so adding it lowers the calibrations; this must happen before
    // it is set to 0. Readings 100 and 110 with 20 calibrated give -10, so the calibrations become
    // 10. Readings 100 and 70 give -50, which 20 cannot cover, and the calibrations stay 20.
    if (v.Afericoes >= v.Vendas.Abs())
      v.Afericoes += v.Vendas;
    v.Vendas = Currency();
  }
  return v;
}

QList<TDiaProduto> TLeituraCombustivel::DiasProduto(const QDate &inicio, const QDate &fim) const
{
  // Entries and sales are subqueries on product and day, because joining them would repeat the
  // tank rows and inflate the opening and closing sums. The outer join to produtos keeps a day
  // whose product row is missing.
  QSqlQuery q = ExecutarPreparado(
      fConector,
      QStringLiteral(
          "SELECT t.idProduto, l.dtLeitura, MAX(p.valVenda) AS valVenda, SUM(COALESCE(l.inicioDia, 0)) AS abertura, "
          "SUM(COALESCE(l.fimDia, 0)) AS fechamento, "
          "(SELECT COALESCE(SUM(i.qtde), 0) FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
          "WHERE m.stMov = 'E' AND m.modoMov = 'E' AND i.idProduto = t.idProduto AND m.dtMovimentacao = l.dtLeitura) "
          "AS entradas, "
          "(SELECT COALESCE(SUM(a.qtde), 0) FROM abastecimentos a WHERE a.idProduto = t.idProduto AND ") +
          QLatin1String(kVendaCombustivel) +
          QStringLiteral(" AND a.dtAbastecimento >= l.dtLeitura AND a.dtAbastecimento < l.dtLeitura + INTERVAL 1 DAY) "
                         "AS saidas "
                         "FROM tanque_leitura l JOIN tanques t ON t.idTanque = l.idTanque "
                         "LEFT JOIN produtos p ON p.idProduto = t.idProduto "
                         "WHERE l.dtLeitura BETWEEN ? AND ? GROUP BY t.idProduto, l.dtLeitura "
                         "ORDER BY l.dtLeitura, t.idProduto"),
      {inicio, fim});
  QList<TDiaProduto> r;
  while (q.next()) {
    TDiaProduto d;
    d.IdProduto = q.value(0).toLongLong();
    d.Dia = q.value(1).toDate();
    d.ValVenda = MoedaCombustivel(q, "valVenda");
    d.EstAbert = MoedaCombustivel(q, "abertura");
    d.VolEntr = MoedaCombustivel(q, "entradas");
    d.VolSaidas = MoedaCombustivel(q, "saidas");
    d.FechFisico = MoedaCombustivel(q, "fechamento");
    r.append(d);
  }
  return r;
}

QList<qint64> TLeituraCombustivel::Tanques(qint64 idProduto) const
{
  QSqlQuery q = ExecutarPreparado(fConector, QStringLiteral("SELECT idTanque FROM tanques WHERE idProduto = ? ORDER BY idTanque"),
                                  {idProduto});
  QList<qint64> r;
  while (q.next())
    r.append(q.value(0).toLongLong());
  return r;
}

qint64 TLeituraCombustivel::Vendas(qint64 idProduto, const QDate &dia) const
{
  // Counts fuellings, not volume. The day is bound twice, once for each end of the range.
  QSqlQuery q = ExecutarPreparado(
      fConector,
      QStringLiteral("SELECT COUNT(*) FROM abastecimentos a WHERE a.idProduto = ? AND ") + QLatin1String(kVendaCombustivel) +
          QStringLiteral(" AND a.dtAbastecimento >= ? AND a.dtAbastecimento < ? + INTERVAL 1 DAY"),
      {idProduto, dia, dia});
  return q.next() ? q.value(0).toLongLong() : 0;
}

// Narrower than DiasProduto: an entry counts only when its item names this tank, and a fuelling is
// traced to the tank through its nozzle, so two tanks of one product get separate volumes.
std::optional<TDiaTanque> TLeituraCombustivel::DiaTanque(qint64 idTanque, const QDate &dia) const
{
  // Several readings of a day: the first one stands for the day.
  QSqlQuery q = ExecutarPreparado(
      fConector,
      QStringLiteral(
          "SELECT t.idProduto, l.inicioDia, l.fimDia, "
          "(SELECT COALESCE(SUM(i.qtde), 0) FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
          "WHERE m.stMov = 'E' AND m.modoMov = 'E' AND i.idProduto = t.idProduto AND i.idTanque = t.idTanque "
          "AND m.dtMovimentacao = l.dtLeitura) AS entradas, "
          "(SELECT COALESCE(SUM(a.qtde), 0) FROM abastecimentos a JOIN bicos b ON b.idBico = a.idBico "
          "WHERE b.idTanque = t.idTanque AND a.idProduto = t.idProduto AND ") +
          QLatin1String(kVendaCombustivel) +
          QStringLiteral(" AND a.dtAbastecimento >= l.dtLeitura AND a.dtAbastecimento < l.dtLeitura + INTERVAL 1 DAY) "
                         "AS saidas FROM tanque_leitura l JOIN tanques t ON t.idTanque = l.idTanque "
                         "WHERE l.idTanque = ? AND l.dtLeitura = ? ORDER BY l.idTanqueLeitura LIMIT 1"),
      {idTanque, dia});
  if (!q.next())
    return std::nullopt;
  TDiaTanque d;
  d.IdTanque = idTanque;
  d.IdProduto = q.value(0).toLongLong();
  d.EstAbert = MoedaCombustivel(q, "inicioDia");
  d.FechFisico = MoedaCombustivel(q, "fimDia");
  d.VolEntr = MoedaCombustivel(q, "entradas");
  d.VolSaidas = MoedaCombustivel(q, "saidas");
  return d;
}

// Grouping is by the fuelling's nozzle, which is NULL for nozzles without fuellings, so those
// share one group, with the lowest nozzle and pump ids found. Shift totals are grouped per nozzle
// before the join, so they add no rows; they supply a reading the fuellings lack. The break is
// joined on the fuelling's nozzle, so the NULL group has none.
QList<TDiaBico> TLeituraCombustivel::DiaBicos(qint64 idTanque, const QDate &dia) const
{
  // Per nozzle: its fuellings of the day, the totals of the shift openings of the day and one break
  // record of the day (a second one would count the fuellings twice).
  QSqlQuery q = ExecutarPreparado(
      fConector,
      QStringLiteral(
          "SELECT a.idBico AS grupo, MIN(b.idBico) AS idBico, MIN(b.idBomba) AS idBomba, "
          "MIN(CASE WHEN a.idAbastecimento IS NULL OR a.encerranteInicial IS NULL THEN o.ini "
          "WHEN a.encerranteInicial = 0 THEN %1 ELSE a.encerranteInicial END) AS leituraInicial, "
          "MAX(COALESCE(a.encerranteFinal, o.fim)) AS leituraFinal, SUM(COALESCE(a.qtde, 0)) AS afericoes, "
          "MAX(d.numero) AS numero, MAX(d.motivo) AS motivo, MAX(d.nomeTecnico) AS nomeTecnico, "
          "MAX(d.CNPJEmpresa) AS cnpj, MAX(d.CPFTecnico) AS cpf "
          "FROM bicos b "
          "LEFT JOIN abastecimentos a ON a.idBico = b.idBico AND a.dtAbastecimento >= ? "
          "AND a.dtAbastecimento < ? + INTERVAL 1 DAY "
          "LEFT JOIN (SELECT e.idBico, MIN(e.encerranteInicial) AS ini, MAX(e.encerranteFinal) AS fim "
          "FROM encerrantes e JOIN entrada_operadores eo ON eo.idEntradaOperador = e.idEntradaOperador "
          "WHERE eo.dtHrEntrada >= ? AND eo.dtHrEntrada < ? + INTERVAL 1 DAY GROUP BY e.idBico) o "
          "ON o.idBico = b.idBico "
          "LEFT JOIN descontinuidade_encerrante d ON d.idBico = a.idBico AND d.dtDescontinuidade = ? "
          "AND d.idDescontinuidade = (SELECT MIN(d2.idDescontinuidade) FROM descontinuidade_encerrante d2 "
          "WHERE d2.idBico = d.idBico AND d2.dtDescontinuidade = d.dtDescontinuidade) "
          "WHERE b.idTanque = ? GROUP BY a.idBico ORDER BY a.idBico")
          .arg(kLeituraInicialAusente),
      {dia, dia, dia, dia, dia, idTanque});
  QList<TDiaBico> r;
  while (q.next()) {
    TDiaBico b;
    b.ComAbastecimento = !q.value(0).isNull();
    b.IdBico = q.value(1).toLongLong();
    b.IdBomba = q.value(2).toLongLong();
    // An initial totalizer of 0 enters the MIN as kLeituraInicialAusente: fuellings starting at 0
    // and 5000 give 5000. When all of them start at 0, the constant itself comes back.
    b.LeituraInicial = MoedaCombustivel(q, "leituraInicial");
    b.LeituraFinal = MoedaCombustivel(q, "leituraFinal");
    b.Afericoes = MoedaCombustivel(q, "afericoes");
    // Without a break the joined columns are NULL, which reads as number 0 and empty texts.
    b.Numero = q.value(QStringLiteral("numero")).toLongLong();
    b.Motivo = q.value(QStringLiteral("motivo")).toString();
    b.NomeTecnico = q.value(QStringLiteral("nomeTecnico")).toString();
    b.CnpjEmpresa = q.value(QStringLiteral("cnpj")).toString();
    b.CpfTecnico = q.value(QStringLiteral("cpf")).toString();
    r.append(b);
  }
  return r;
}

} // namespace combustivel
