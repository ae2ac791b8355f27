/*
 * Exports what was produced in the period, one line per product with the total quantity, followed
 * by one line per component consumed. The products are grouped in SQL; the components are loaded
 * by a second query, indexed by produced product and looked up as each product is written. Both
 * queries share the same movement filter and period, so the index must be filled before the loop
 * starts.
 */
#include "books/accounting/Producao.h"

#include "core/Calculo.h"
#include "core/Exceptions.h"

using namespace Qt::StringLiterals;

namespace fortes {

namespace {

// The queries must alias movimentacao as m. The trailing space is needed, because the text that
// follows starts directly with AND or GROUP BY.
const QString kProducoesIPR = u"m.stMov = 'E' AND m.tpNota = 'PRO' AND m.modoMov = 'E' AND m.dtMovimentacao BETWEEN ? AND ? "_s;

} // namespace

void TIPR::Executar()
{
  // The movement id, its date and the control come from one movement of the group.
  QSqlQuery q = Consultar(u"SELECT g.idProduto, g.un, g.qtde, g.idMov, mv.dtMovimentacao FROM ("
                          "SELECT i.idProduto, MIN(p.un) AS un, SUM(i.qtde) AS qtde, MIN(m.idMovimentacao) AS idMov "
                          "FROM itens i JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                          "JOIN produtos p ON p.idProduto = i.idProduto WHERE "_s +
                              kProducoesIPR +
                              u"AND p.tpManufatura = 'P' GROUP BY i.idProduto HAVING SUM(i.qtde) > 0) g "
                              "JOIN movimentacao mv ON mv.idMovimentacao = g.idMov ORDER BY g.idProduto"_s,
                          {DtInicio, DtFim});
  MaximoItens(q.size());
  PrepararItens();
  while (q.next()) {
    const qint64 idProduto = q.value(0).toLongLong();
    const qint64 idMov = q.value(3).toLongLong();
    const QDate dia = q.value(4).toDate();
    // The control is the movement id followed by the product id: movement 120 and product 45 give
    // "12045". The movement is the group's lowest id, and both date fields carry its date.
    Emitir(u"IPR"_s + GetStrFortes(Estabelecimento, true) +
           GetStrFortes(QString::number(idMov) + QString::number(idProduto), true) + GetStrFortes(idMov, true) +
           GetStrFortes(u"yyyymmdd"_s, dia, true) + GetStrFortes(u"yyyymmdd"_s, dia, true) +
           GetStrFortes(QString::number(idProduto), true) + GetStrFortes(q.value(1).toString(), true) +
           GetStrFortes(LerMoedaSql(q.value(2)), 3, true));
    GerarICS(idProduto);
    ItemConcluido();
  }
}

void TIPR::PrepararItens()
{
  fICS.clear();
  // The left join keeps a component that has no product row, with an empty unit. Groups summing to
  // zero or less are dropped, and the date is the earliest in the group. Products not marked 'P'
  // are loaded too but never looked up.
  QSqlQuery q = Consultar(u"SELECT i.idProduto AS idProduzido, ic.idProduto, MIN(c.un) AS un, SUM(ic.qtde) AS qtde, "
                          "MIN(m.dtMovimentacao) AS dia FROM itens_composicao ic "
                          "JOIN itens i ON i.idMovimentacaoItem = ic.idMovimentacaoItem AND i.idMovimentacao = ic.idMovimentacao "
                          "JOIN movimentacao m ON m.idMovimentacao = i.idMovimentacao "
                          "LEFT JOIN produtos c ON c.idProduto = ic.idProduto WHERE "_s +
                              kProducoesIPR +
                              u"GROUP BY i.idProduto, ic.idProduto HAVING SUM(ic.qtde) > 0 ORDER BY i.idProduto, ic.idProduto"_s,
                          {DtInicio, DtFim});
  while (q.next())
    fICS[q.value(0).toLongLong()] << q.record();
}

void TIPR::GerarICS(qint64 idProduzido)
{
  // A failure here is recorded and does not stop the products that follow; component lines already
  // emitted stay.
  try {
    for (const QSqlRecord &r : fICS.value(idProduzido))
      Emitir(u"ICS"_s + GetStrFortes(u"yyyymmdd"_s, r.value(u"dia"_s).toDate(), true) +
             GetStrFortes(r.value(u"idProduto"_s).toLongLong(), true) + GetStrFortes(QString(), true) +
             GetStrFortes(Texto(r, "un"), true) + GetStrFortes(LerMoedaSql(r.value(u"qtde"_s)), 3, true));
  } catch (const std::exception &e) {
    Erros() << u"ICS: "_s + ExceptionMessage(e);
  }
}

} // namespace fortes
