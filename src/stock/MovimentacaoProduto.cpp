/*
 * Builds the stock ledger of one product over a period and lays it out as a tree of fixed-width
 * text lines. Carregar first creates every day of the period, then files movements, composition
 * consumption and sales under their days, adding to the day totals as it goes. Arvore needs that
 * finished result: it carries the opening balance through the days in order and turns the details
 * into child nodes. The result owns its days and each day owns its details; the loaders only hold
 * plain pointers to them while reading.
 */
#include "stock/MovimentacaoProduto.h"

#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "core/Calculo.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace uMovimentacaoProduto {

namespace {

// What the stock triggers count of an item: an issued movement, the item not cancelled, its CFOP
// empty or one that does not move stock.
const char *const kItemContaKardex =
    "m.stMov = 'E' AND i.cancelado = 'N' AND (cf.estoque = 0 OR COALESCE(i.codCfop, '') = '')";

// Values are bound by position, so aValores must follow the order of the "?" marks in the text. A
// failed statement always ends in an exception, so callers get a query that is ready to read.
QSqlQuery ExecutarKardex(const QSqlDatabase &aConexao, const QString &aSql, const QVariantList &aValores)
{
  QSqlQuery q(aConexao);
  q.setForwardOnly(true);
  q.prepare(aSql);
  for (const QVariant &v : aValores)
    q.addBindValue(v);
  if (!q.exec()) {
    // QSqlDatabase is a handle, so this non-const copy still refers to the same connection.
    QSqlDatabase c = aConexao;
    VerificarConexaoPerdida(c, q.lastError());
    throw EDatabaseError(q.lastError().text());
  }
  return q;
}

// " AND m.tpNota IN (?, ...)" with its values, or nothing.
QString RestricaoTiposKardex(const QStringList &aTipos, QVariantList &aValores)
{
  // No types means no restriction. Otherwise the codes are appended to aValores, so the returned
  // text has to come after every other placeholder of the statement.
  if (aTipos.isEmpty())
    return {};
  QStringList marcas;
  for (const QString &t : aTipos) {
    marcas << QStringLiteral("?");
    aValores << t;
  }
  return QStringLiteral(" AND m.tpNota IN (") + marcas.join(QStringLiteral(", ")) + u')';
}

TSubtipoDetalhe SubtipoKardex(const QString &tpNota)
{
  // The same codes as the "Nota" entry of CodigosTipos; a code added to one belongs in the other,
  // or the filter and the label will disagree. Any code not recognised here is shown as an
  // adjustment.
  static const QStringList notas = QStringLiteral("CF CMP CNF NF1 NFe NVC - SUC VB NFCe CFe").split(u' ');
  if (tpNota == u"AVA")
    return TSubtipoDetalhe::stAvaria;
  if (tpNota == u"TRA")
    return TSubtipoDetalhe::sdTransferencia;
  if (notas.contains(tpNota))
    return TSubtipoDetalhe::stNota;
  return TSubtipoDetalhe::stAjuste;
}

QString PessoaKardex(const QVariant &id, const QVariant &nome)
{
  // The id is padded to five places: 42 gives "   42-" and the name, and a null id gives five
  // blanks. Longer ids are not cut.
  return (id.isNull() ? QString() : id.toString()).rightJustified(5, u' ') + u'-' + nome.toString();
}

Currency QtdeKardex(const QVariant &v) { return LerMoedaSql(v); }

// Adds the rows of a movement or consumption query to their days. The rows of one movement come
// together: its day, number, person, mode and type are read once for all its lines.
void LerMovimentosKardex(QSqlQuery &q, TListaMestre &aDias, bool aComposicao)
{
  TMestre *dia = nullptr;
  QDate ultima;
  qlonglong movimento = 0;
  bool primeira = true;
  bool entrada = false;
  TSubtipoDetalhe subtipo = TSubtipoDetalhe::stAjuste;
  QString id;
  QString pessoa;
  while (q.next()) {
    const qlonglong m = q.value(0).toLongLong();
    // This works only on rows ordered by date and movement. The primeira flag forces the first row
    // through, because its id could equal the initial 0.
    if (primeira || m != movimento) {
      movimento = m;
      const QDate data = q.value(1).toDate();
      // Find walks the list, so it is called only when the date changes.
      if (primeira || data != ultima) {
        dia = aDias.Find(data);
        ultima = data;
      }
      primeira = false;
      // Consumption as a component is always an exit, whatever the movement's mode says.
      entrada = !aComposicao && q.value(2).toString() == u"E";
      subtipo = SubtipoKardex(q.value(3).toString());
      id = q.value(0).toString();
      pessoa = PessoaKardex(q.value(4), q.value(5));
    }
    // A row whose date has no day in the list is left out of both the totals and the details.
    if (!dia)
      continue;
    auto d = std::make_unique<TDetalhe>();
    d->Tipo = entrada ? TTipoDetalhe::tdEntrada : TTipoDetalhe::tdSaida;
    d->Subtipo = subtipo;
    d->Composicao = aComposicao;
    d->ID = id;
    d->Pessoa = pessoa;
    d->Qtde = QtdeKardex(q.value(6));
    // The total and the detail line are added in the same pass, so a day's sums always agree with
    // the lines under it.
    if (entrada)
      dia->Entradas += d->Qtde;
    else
      dia->Saidas += d->Qtde;
    dia->Detalhes.Add(std::move(d));
  }
}

QString NumeroKardex(Currency v, int largura) { return FormatarValor(v, ffNumber, 2).rightJustified(largura, u' '); }

QString DataKardex(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yy")); }

QString TipoKardex(const TDetalhe &d)
{
  switch (d.Subtipo) {
  case TSubtipoDetalhe::stAjuste: return QStringLiteral("AJU");
  case TSubtipoDetalhe::stAvaria: return QStringLiteral("AVA");
  case TSubtipoDetalhe::stNota: return QStringLiteral("NOT");
  case TSubtipoDetalhe::sdTransferencia: return QStringLiteral("TRA");
  case TSubtipoDetalhe::sdVenda: return QStringLiteral("   ");
  }
  return QStringLiteral("   ");
}

// The common part is 53 characters wide: 5 for the id, 1 blank, 3 for the type, 6 for the COMP
// mark and 38 for the person. The quantity then ends at 66 for an entry, 79 for an exit and 92 for
// a sale, 13 apart like the columns of the day line.
QString LinhaDetalheKardex(const TDetalhe &d)
{
  QString l = d.ID.rightJustified(5, u' ') + u' ' + TipoKardex(d) + (d.Composicao ? QStringLiteral(" COMP ") : QString(6, u' ')) +
              d.Pessoa.left(38).leftJustified(38, u' ');
  switch (d.Tipo) {
  case TTipoDetalhe::tdEntrada: return l + u' ' + NumeroKardex(d.Qtde, 12);
  case TTipoDetalhe::tdSaida: return l + QString(14, u' ') + NumeroKardex(d.Qtde, 12);
  case TTipoDetalhe::tdVenda: return l + QString(27, u' ') + NumeroKardex(d.Qtde, 12);
  }
  return l;
}

} // namespace

// The returned pointer still belongs to the list and must not be deleted.
TMestre *TListaMestre::Find(const QDate &aData) const
{
  for (const auto &m : fItens)
    if (m->DtMovimentacao == aData)
      return m.get();
  return nullptr;
}

// The position of each name is its index in CodigosTipos, so both lists have to keep the same
// order.
QStringList ItensTipo()
{
  return {QStringLiteral("Ajuste"), QStringLiteral("Avaria"), QStringLiteral("Nota"), QStringLiteral("Transferencia")};
}

QStringList CodigosTipos(const QList<bool> &aMarcados)
{
  static const QList<QStringList> codigos{
      {QStringLiteral("AJU")},
      {QStringLiteral("AVA")},
      {QStringLiteral("CF"), QStringLiteral("CMP"), QStringLiteral("CNF"), QStringLiteral("NF1"), QStringLiteral("NFe"),
       QStringLiteral("NFCe"), QStringLiteral("CFe"), QStringLiteral("NVC"), QStringLiteral("-"), QStringLiteral("SUC"),
       QStringLiteral("VB")},
      {QStringLiteral("TRA")}};
  QStringList r;
  // Marks beyond the known types are ignored. Marking the second and fourth gives AVA and TRA;
  // marking none gives an empty list, which RestricaoTiposKardex treats as no filter.
  for (qsizetype i = 0; i < aMarcados.size() && i < codigos.size(); ++i)
    if (aMarcados[i])
      r << codigos[i];
  return r;
}

// False only for "N" combined with a manufacture type other than "T".
bool MovimentosContam(const QString &aCalcularProducaoPropria, const QString &aTpManufatura)
{
  return aCalcularProducaoPropria != u"N" || aTpManufatura == u"T";
}

std::unique_ptr<TResultadoKardex> Carregar(const QSqlDatabase &aConexao, const TConsultaKardex &aConsulta)
{
  auto r = std::make_unique<TResultadoKardex>();
  // Days without movement are created too, so the tree shows an unbroken run of dates and the
  // balance has a line for each. A start after the end gives no days.
  for (QDate d = aConsulta.Inicio; d.isValid() && d <= aConsulta.Fim; d = d.addDays(1)) {
    auto m = std::make_unique<TMestre>();
    m->DtMovimentacao = d;
    r->Dias.Add(std::move(m));
  }
  const qlonglong produto = aConsulta.IdProduto;
  if (aConsulta.ContarMovimentos) {
    QVariantList v{aConsulta.Inicio, aConsulta.Fim, produto};
    // The outer join on cfops keeps items without a code, which kItemContaKardex accepts.
    QString sql = QStringLiteral("SELECT m.idMovimentacao, m.dtMovimentacao, m.modoMov, m.tpNota, m.idPessoa, m.nomePessoa, "
                                 "i.qtde FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                                 "LEFT JOIN cfops cf ON cf.codCfop = i.codCfop WHERE ") +
                  QLatin1String(kItemContaKardex) +
                  QStringLiteral(" AND m.dtMovimentacao BETWEEN ? AND ? AND i.idProduto = ?");
    sql += RestricaoTiposKardex(aConsulta.Tipos, v) + QStringLiteral(" ORDER BY m.dtMovimentacao, m.idMovimentacao");
    QSqlQuery q = ExecutarKardex(aConexao, sql, v);
    LerMovimentosKardex(q, r->Dias, false);

    // Consumption comes from its own table and is read after the items, so within a day its
    // details follow those of the movements.
    QVariantList vc{aConsulta.Inicio, aConsulta.Fim, produto};
    QString sqlc = QStringLiteral("SELECT m.idMovimentacao, m.dtMovimentacao, m.modoMov, m.tpNota, m.idPessoa, m.nomePessoa, "
                                  "c.qtde FROM itens_composicao c JOIN movimentacao m ON m.idMovimentacao = c.idMovimentacao "
                                  "WHERE m.stMov = 'E' AND m.dtMovimentacao BETWEEN ? AND ? AND c.idProduto = ?");
    sqlc += RestricaoTiposKardex(aConsulta.Tipos, vc) + QStringLiteral(" ORDER BY m.dtMovimentacao, m.idMovimentacao");
    QSqlQuery qc = ExecutarKardex(aConexao, sqlc, vc);
    LerMovimentosKardex(qc, r->Dias, true);

    // The stock at the end of the day before the start: the day totals the triggers keep for the
    // product under the same rules as the lines above.
    const QDate vespera = aConsulta.Inicio.addDays(-1);
    QSqlQuery qs = ExecutarKardex(
        aConexao,
        QStringLiteral("SELECT COALESCE(SUM(saldoDia), 0) FROM movimentacao_produto_dia WHERE idProduto = ? AND dia <= ?"),
        {produto, vespera});
    if (qs.next())
      r->SaldoInicial = QtdeKardex(qs.value(0));
  }
  // Sales are read even when movements do not count. The outer join keeps a sale whose customer is
  // not found, with an empty name.
  QSqlQuery qv = ExecutarKardex(
      aConexao,
      QStringLiteral("SELECT v.idVenda, v.dtVenda, v.idCliente, p.razaoSocial, iv.qtde FROM itens_vendas iv "
                     "JOIN vendas v ON v.idVenda = iv.idVenda LEFT JOIN pessoas p ON p.idPessoa = v.idCliente "
                     "WHERE v.status = 'F' AND iv.cancelado = 'N' AND v.dtVenda BETWEEN ? AND ? AND iv.idProduto = ? "
                     "ORDER BY v.dtVenda, v.idVenda"),
      {aConsulta.Inicio, aConsulta.Fim, produto});
  TMestre *dia = nullptr;
  QDate ultima;
  while (qv.next()) {
    const QDate data = qv.value(1).toDate();
    if (!dia || data != ultima) {
      dia = r->Dias.Find(data);
      ultima = data;
    }
    if (!dia)
      continue;
    auto d = std::make_unique<TDetalhe>();
    d->Tipo = TTipoDetalhe::tdVenda;
    d->Subtipo = TSubtipoDetalhe::sdVenda;
    d->ID = qv.value(0).toString();
    d->Pessoa = PessoaKardex(qv.value(2), qv.value(3));
    d->Qtde = QtdeKardex(qv.value(4));
    // Sales have a total of their own and stay out of Saidas, so they do not alter the balance in
    // Arvore.
    dia->Vendas += d->Qtde;
    dia->Detalhes.Add(std::move(d));
  }
  EncerrarLeitura(aConexao);
  return r;
}

QList<TNoKardex> Arvore(const TResultadoKardex &aResultado, const QDate &aInicio)
{
  QList<TNoKardex> r;
  // The headings end at characters 70, 83, 96 and 109, where the four numbers of each day line
  // end; the opening balance below also ends at 109. Changing one width means changing the others.
  r.append({QString(62, u' ') + QStringLiteral("ENTRADAS       SAIDAS       VENDAS      ESTOQUE"), {}});
  r.append({QStringLiteral("SALDO NO DIA ") + DataKardex(aInicio.addDays(-1)) + QString(75, u'.') +
                NumeroKardex(aResultado.SaldoInicial, 13),
            {}});
  Currency saldo = aResultado.SaldoInicial;
  for (qsizetype i = 0; i < aResultado.Dias.Count(); ++i) {
    const TMestre &m = *aResultado.Dias.GetObject(i);
    // With a balance of 10, entries of 5, exits of 3 and sales of 4, the day closes at 12: sales
    // are displayed but not subtracted.
    saldo += m.Entradas;
    saldo -= m.Saidas;
    TNoKardex dia{DataKardex(m.DtMovimentacao) + QString(49, u'.') + u' ' + NumeroKardex(m.Entradas, 12) + u' ' +
                      NumeroKardex(m.Saidas, 12) + u' ' + NumeroKardex(m.Vendas, 12) + u' ' + NumeroKardex(saldo, 12),
                  {}};
    // A day with details gets all three headings, even those with no lines; a day without details
    // stays a single line.
    if (m.Detalhes.Count() > 0) {
      TNoKardex entradas{QStringLiteral("ENTRADAS"), {}};
      TNoKardex saidas{QStringLiteral("SAIDAS"), {}};
      TNoKardex vendas{QStringLiteral("VENDAS"), {}};
      QList<TNoKardex> consumos;
      for (qsizetype j = 0; j < m.Detalhes.Count(); ++j) {
        const TDetalhe &d = *m.Detalhes.GetObject(j);
        const TNoKardex linha{LinhaDetalheKardex(d), {}};
        switch (d.Tipo) {
        case TTipoDetalhe::tdEntrada: entradas.Filhos << linha; break;
        // Consumption lines are held back and appended once the loop ends, so they come after the
        // ordinary exits under SAIDAS.
        case TTipoDetalhe::tdSaida: (d.Composicao ? consumos : saidas.Filhos) << linha; break;
        case TTipoDetalhe::tdVenda: vendas.Filhos << linha; break;
        }
      }
      saidas.Filhos << consumos;
      dia.Filhos << entradas << saidas << vendas;
    }
    r << dia;
  }
  return r;
}

} // namespace uMovimentacaoProduto
