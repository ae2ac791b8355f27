/*
 * Answers the financial screens' questions with SQL: pick lists of boxes, cash accounts and
 * payment types, cash book totals, and totals of open, overdue and paid accounts. The totals
 * collect their conditions and bound values in a TFiltro and mostly end in Somar, where an empty
 * text filter means no restriction. Balances before a moment go through SomasLivroCaixa, which
 * joins the monthly totals of livro_caixa_mes with the rows of the current month. The named
 * credit, debit, receivable and payable functions are thin calls that fix the type to C or D. The
 * one state kept here is the auxiliary list function, which has to be set before
 * PesquisarContaCaixa can offer a choice.
 */
#include "finance/Financeiro.h"

#include "finance/SqlFinanceiro.h"
#include "foundation/ListaCodigoTexto.h"
#include "core/Clock.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Datas.h"
#include "core/Numeros.h"

#include <algorithm>

using financeiro::Executar;
using financeiro::LerValor;
using financeiro::ValorBind;
using financeiro::Definida;

namespace {

// Conditions with their bound values, in the order they are written.
struct TFiltro
{
  // The two lists move together: the ? marks, read through condicoes in order, match valores one
  // to one. A condition added without its values would shift the later ones onto wrong marks.
  QStringList condicoes;
  QVariantList valores;

  void Add(const QString &condicao, const QVariantList &v = {})
  {
    condicoes << condicao;
    valores << v;
  }
  // With no condition the result is empty, and the statement then reads the whole table.
  QString Where() const
  {
    return condicoes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
  }
};

// A date (or moment) counts after day 0.

// "2, 5, 9": one bound value per box. A list without a single number selects no box.
void AddCaixas(TFiltro &f, const QString &coluna, const QString &idCaixas)
{
  // A blank list adds no condition, so it means all boxes.
  if (idCaixas.trimmed().isEmpty())
    return;
  QVariantList ids;
  for (const QString &parte : idCaixas.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = parte.trimmed().toInt(&ok);
    // Parts that are not whole numbers are dropped: "2, x, 9" becomes IN (?, ?) with 2 and 9.
    if (ok)
      ids << id;
  }
  if (ids.isEmpty()) {
    // A condition that is never true. Adding none here would turn a list without numbers into all
    // boxes.
    f.Add(QStringLiteral("1 = 0"));
    return;
  }
  QStringList marcas;
  for (int i = 0; i < ids.size(); ++i)
    marcas << QStringLiteral("?");
  f.Add(coluna + QStringLiteral(" IN (") + marcas.join(QStringLiteral(", ")) + u')', ids);
}

// An empty value means no filter, not a search for empty text, so a caller cannot use it to find
// rows with a blank column.
void AddTexto(TFiltro &f, const QString &coluna, const QString &valor)
{
  if (!valor.isEmpty())
    f.Add(coluna + QStringLiteral(" = ?"), {valor});
}

// The statement must give the sum in its first column. SUM without GROUP BY gives one row even
// when nothing matches, with NULL in it, so that case goes through LerValor.
Currency Somar(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q = Executar(conexao, sql, valores);
  return q.next() ? LerValor(q.value(0)) : Currency();
}

// "[code]  text": the item GetListaCodigoTexto writes.
QString Item(const QVariant &codigo, const QVariant &texto)
{
  return u'[' + codigo.toString() + QStringLiteral("] ") + u' ' + texto.toString();
}

// The SQL must select the code first and the text second, since Item takes them by position.
QStringList Itens(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  QStringList lista;
  QSqlQuery q = Executar(conexao, sql, valores);
  while (q.next())
    lista << Item(q.value(0), q.value(1));
  return lista;
}

// The static lives inside the function so that it is built on first use and does not depend on the
// order in which other files' globals are initialised.
TListaAuxiliarFinanceiro &ListaAuxiliar()
{
  static TListaAuxiliarFinanceiro lista;
  return lista;
}

const QString ValorDevido = QStringLiteral(
    "COALESCE(valor, 0) - COALESCE(valDesconto, 0) + COALESCE(valMulta, 0) + COALESCE(valJuros, 0) + "
    "COALESCE(valTaxa, 0)");

} // namespace

const QSqlDatabase &ConexaoFinanceiro() { return TConnectionFactory::GetInstance(); }

// An empty idOperador lists all boxes under a "- Geral" item; otherwise the operator's own boxes
// are listed, highest number first. An idOperador that is not a number gives an empty list. The
// type has no effect.
QStringList GetListaCaixas(const QString &idOperador, int tipo, const QSqlDatabase &conexao)
{
  Q_UNUSED(tipo);
  if (idOperador.isEmpty()) {
    QStringList lista{QStringLiteral("- Geral")};
    lista << Itens(conexao, QStringLiteral("SELECT idCaixa, descricao FROM caixas ORDER BY idCaixa"), {});
    return lista;
  }
  bool ok = false;
  const int operador = idOperador.trimmed().toInt(&ok);
  if (!ok)
    return {};
  QStringList lista = Itens(conexao,
                            QStringLiteral("SELECT c.idCaixa, c.descricao FROM operador_caixa oc "
                                           "JOIN caixas c ON c.idCaixa = oc.idCaixa "
                                           "WHERE oc.idOperador = ? ORDER BY c.idCaixa DESC"),
                            {operador});
  // With two or more boxes a joint item goes on top. The query is descending, so walking backwards
  // gives ascending numbers: boxes 9, 5 and 2 become "[2, 5, 9] Geral", whose numbers are in the
  // form AddCaixas splits.
  if (lista.size() > 1) {
    QStringList ids;
    // Takes the code back out of the item text: in "[12]  Loja" the bracket closes at index 3, so
    // mid(1, 2) gives "12". This depends on the layout Item writes.
    for (auto it = lista.crbegin(); it != lista.crend(); ++it)
      ids << it->mid(1, it->indexOf(u']') - 1);
    lista.prepend(u'[' + ids.join(QStringLiteral(", ")) + QStringLiteral("] Geral"));
  }
  return lista;
}

// Lists accounts of tipo L. filtroTransferencia 1 keeps the transfer accounts, 2 the others, and
// another value does not filter. SqlPesquisarContaCaixa applies the same rules for the search
// window, so the two should change together.
QStringList GetListaContasCaixa(const QString &tipoLancamento, int filtroTransferencia, const QSqlDatabase &conexao)
{
  TFiltro f;
  f.Add(QStringLiteral("tipo = 'L'"));
  AddTexto(f, QStringLiteral("tipoLancamento"), tipoLancamento);
  if (filtroTransferencia == 1)
    f.Add(QStringLiteral("tpTransferencia = 1"));
  else if (filtroTransferencia == 2)
    f.Add(QStringLiteral("tpTransferencia = 0"));
  return Itens(conexao,
               QStringLiteral("SELECT codContasCaixa, descricao FROM contas_caixa") + f.Where() +
                   QStringLiteral(" ORDER BY codContasCaixa"),
               f.valores);
}

QStringList GetListaTiposPg(const QSqlDatabase &conexao)
{
  return Itens(conexao, QStringLiteral("SELECT codTipoPg, descricao FROM tipo_pg ORDER BY codTipoPg"), {});
}

// Several payment types may share a tPag; the lowest codTipoPg is taken so that the answer is
// stable. With no match codTipoPg is emptied, not left as the caller had it.
void GetCodTipoPgPorTPag(int tPag, QString &codTipoPg, const QSqlDatabase &conexao)
{
  QSqlQuery q = Executar(conexao, QStringLiteral("SELECT codTipoPg FROM tipo_pg WHERE tPag = ? ORDER BY codTipoPg LIMIT 1"),
                         {tPag});
  codTipoPg = q.next() ? q.value(0).toString() : QString();
}

int GetTPagTipoPg(const QString &codTipoPg, const QSqlDatabase &conexao)
{
  QSqlQuery q = Executar(conexao, QStringLiteral("SELECT tPag FROM tipo_pg WHERE codTipoPg = ?"), {codTipoPg});
  if (!q.next())
    return 1;
  bool ok = false;
  const int tPag = q.value(0).toString().trimmed().toInt(&ok);
  // 1 is the answer for an unknown code, a text that is not a number and a value outside 0 to 255:
  // "17" gives 17, while "300" or a blank gives 1.
  return ok && tPag >= 0 && tPag <= 255 ? tPag : 1;
}

// Replaces the function used by later searches. An empty one turns the search off, and
// PesquisarContaCaixa then returns an empty choice.
void DefinirListaAuxiliarFinanceiro(TListaAuxiliarFinanceiro lista) { ListaAuxiliar() = std::move(lista); }

// Builds the SQL and its values separately. parametros is cleared first and filled just for the
// placeholder written, with the name as key and no colon, so text and map agree on each call.
QString SqlPesquisarContaCaixa(const QString &tipoLancamento, int filtroTransferencia, QVariantMap &parametros)
{
  parametros.clear();
  QString sql = QStringLiteral("SELECT codContasCaixa AS ID, descricao AS `Descrição`\n"
                               "FROM contas_caixa\n"
                               "WHERE tipo = 'L'\n");
  if (!tipoLancamento.isEmpty()) {
    sql += QStringLiteral("  AND tipoLancamento = :tipoLancamento\n");
    parametros.insert(QStringLiteral("tipoLancamento"), tipoLancamento);
  }
  if (filtroTransferencia == 1)
    sql += QStringLiteral("  AND tpTransferencia = 1\n");
  else if (filtroTransferencia == 2)
    sql += QStringLiteral("  AND tpTransferencia = 0\n");
  sql += QStringLiteral("  AND (codContasCaixa LIKE \"%%\" OR descricao LIKE \"%%\")\n"
                        "ORDER BY codContasCaixa");
  return sql;
}

// escolha is emptied first, so without a list function, or when that function returns false, the
// caller gets an empty text and not its earlier choice.
void PesquisarContaCaixa(const QString &tipoLancamento, int filtroTransferencia, QString &escolha)
{
  escolha.clear();
  if (!ListaAuxiliar())
    return;
  QVariantMap linha, parametros;
  const QString sql = SqlPesquisarContaCaixa(tipoLancamento, filtroTransferencia, parametros);
  // The keys ID and Descrição are the column aliases of SqlPesquisarContaCaixa; renaming an alias
  // there would leave this text blank.
  if (ListaAuxiliar()(QStringLiteral("Lista Auxiliar de Contas do Caixa"), sql, parametros, linha))
    escolha = u'[' + linha.value(QStringLiteral("ID")).toString() + QStringLiteral("] ") +
              linha.value(QStringLiteral("Descrição")).toString();
}

// Sums the book's rows directly, without the monthly totals. Both limits are included, and the
// period applies just when both dates are set; with one missing, no date condition is added. The
// lc prefix is needed because contas_caixa also has tipo and codContasCaixa.
Currency GetTotalLivroCaixaPeriodo(const QString &tipo, const QString &idCaixas, const QString &codTipoPg,
                                   const QDateTime &dtInicio, const QDateTime &dtFim, bool incluirTransferencias,
                                   const QSqlDatabase &conexao)
{
  TFiltro f;
  AddTexto(f, QStringLiteral("lc.tipo"), tipo);
  AddCaixas(f, QStringLiteral("lc.idCaixa"), idCaixas);
  AddTexto(f, QStringLiteral("lc.codTipoPg"), codTipoPg);
  if (Definida(dtInicio) && Definida(dtFim))
    f.Add(QStringLiteral("lc.dtLancamento BETWEEN ? AND ?"), {dtInicio, dtFim});
  QString de = QStringLiteral(" FROM livro_caixa lc");
  // Without transfers only rows of an existing cash account that is not a transfer account.
  if (!incluirTransferencias)
    de += QStringLiteral(" JOIN contas_caixa cc ON cc.codContasCaixa = lc.codContasCaixa"
                         " AND COALESCE(cc.tpTransferencia, 0) <> 1");
  return Somar(conexao, QStringLiteral("SELECT SUM(lc.valor)") + de + f.Where(), f.valores);
}

namespace {

// The boxes' rows of the start's month up to ate, with their credits and debits before antes and,
// when periodo, between antes and ate; plus the kept monthly totals of the months before.
TSomasLivroCaixa SomasLivroCaixa(const QString &idCaixas, const QString &codTipoPg, const QDateTime &antes,
                                 const QDateTime &ate, bool periodo, const QSqlDatabase &conexao)
{
  TSomasLivroCaixa s;
  // Without a start there is nothing before it, so the four sums stay as TSomasLivroCaixa starts
  // them.
  if (!antes.isValid())
    return s;
  // Splits the past at the first day of the start's month. For a start of 15/03 08:00, months
  // before 01/03 come from livro_caixa_mes and rows from 01/03 00:00 on from livro_caixa, so no
  // row is counted twice.
  const QDate mes(antes.date().year(), antes.date().month(), 1);
  TFiltro k;
  AddCaixas(k, QStringLiteral("idCaixa"), idCaixas);
  AddTexto(k, QStringLiteral("codTipoPg"), codTipoPg);
  k.Add(QStringLiteral("mes < ?"), {mes});
  QSqlQuery qk = Executar(conexao, QStringLiteral("SELECT SUM(credito), SUM(debito) FROM livro_caixa_mes") + k.Where(),
                          k.valores);
  if (qk.next()) {
    s.CreditoAnterior = LerValor(qk.value(0));
    s.DebitoAnterior = LerValor(qk.value(1));
  }
  TFiltro f;
  AddCaixas(f, QStringLiteral("idCaixa"), idCaixas);
  AddTexto(f, QStringLiteral("codTipoPg"), codTipoPg);
  // The upper limit never falls below antes. If ate came earlier, cutting the rows there would
  // lose part of the previous balance; this way just the period's own sums come out empty.
  const QDateTime fim = periodo ? std::max(ate, antes) : antes;
  f.Add(QStringLiteral("dtLancamento >= ? AND dtLancamento <= ?"), {QDateTime(mes, QTime(0, 0)), fim});
  QSqlQuery q = Executar(
      conexao,
      QStringLiteral("SELECT SUM(IF(dtLancamento < ? AND tipo = 'C', valor, 0)), SUM(IF(dtLancamento < ? AND tipo = 'D', "
                     "valor, 0)), SUM(IF(dtLancamento BETWEEN ? AND ? AND tipo = 'C', valor, 0)), "
                     "SUM(IF(dtLancamento BETWEEN ? AND ? AND tipo = 'D', valor, 0)) FROM livro_caixa") +
          f.Where(),
      QVariantList{antes, antes, antes, ate, antes, ate} + f.valores);
  if (q.next()) {
    // Adds the days of the start's month to the monthly totals already read.
    s.CreditoAnterior += LerValor(q.value(0));
    s.DebitoAnterior += LerValor(q.value(1));
    // Without periodo the callers pass an empty ate, so the last two sums have no meaning and are
    // not read.
    if (periodo) {
      s.Credito = LerValor(q.value(2));
      s.Debito = LerValor(q.value(3));
    }
  }
  return s;
}

} // namespace

Currency GetTotalLivroCaixaAnterior(const QString &tipo, const QString &idCaixas, const QString &codTipoPg,
                                    const QDateTime &data, const QSqlDatabase &conexao)
{
  // Credits and debits come from the kept monthly totals; any other type only from the rows.
  if (tipo.compare(QStringLiteral("C"), Qt::CaseInsensitive) == 0 ||
      tipo.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0) {
    // The type is compared without regard to case, so "c" also takes this way. Both sums are
    // computed in one go and the one asked for is returned.
    const TSomasLivroCaixa s = SomasLivroCaixa(idCaixas, codTipoPg, data, QDateTime(), false, conexao);
    return tipo.compare(QStringLiteral("C"), Qt::CaseInsensitive) == 0 ? s.CreditoAnterior : s.DebitoAnterior;
  }
  TFiltro f;
  AddTexto(f, QStringLiteral("tipo"), tipo);
  AddCaixas(f, QStringLiteral("idCaixa"), idCaixas);
  AddTexto(f, QStringLiteral("codTipoPg"), codTipoPg);
  f.Add(QStringLiteral("dtLancamento < ?"), {data});
  return Somar(conexao, QStringLiteral("SELECT SUM(valor) FROM livro_caixa") + f.Where(), f.valores);
}

// With both dates set, one call gives the period and the previous balance from the same two
// queries. Otherwise the period sums come from GetTotalLivroCaixaPeriodo, which then applies no
// date limit, and the previous ones are read apart. Transfers are included there because
// SomasLivroCaixa does not leave them out either.
TSomasLivroCaixa GetSomasLivroCaixa(const QString &idCaixas, const QString &codTipoPg, const QDateTime &dtInicio,
                                    const QDateTime &dtFim, const QSqlDatabase &conexao)
{
  if (Definida(dtInicio) && Definida(dtFim))
    return SomasLivroCaixa(idCaixas, codTipoPg, dtInicio, dtFim, true, conexao);
  TSomasLivroCaixa s;
  s.Credito = GetTotalCreditosPeriodo(idCaixas, codTipoPg, dtInicio, dtFim, true, conexao);
  s.Debito = GetTotalDebitosPeriodo(idCaixas, codTipoPg, dtInicio, dtFim, true, conexao);
  const TSomasLivroCaixa a = SomasLivroCaixa(idCaixas, codTipoPg, dtInicio, QDateTime(), false, conexao);
  s.CreditoAnterior = a.CreditoAnterior;
  s.DebitoAnterior = a.DebitoAnterior;
  return s;
}

namespace {

// The status is required and is compared even when empty, unlike the other three, which drop out
// when blank. Callers add their date conditions after these, and the values must keep that order.
TFiltro FiltroContas(const QString &tipo, const QString &status, const QString &idPessoa, const QString &codTipoPg)
{
  TFiltro f;
  f.Add(QStringLiteral("status = ?"), {status});
  AddTexto(f, QStringLiteral("tipo"), tipo);
  AddTexto(f, QStringLiteral("idPessoa"), idPessoa);
  AddTexto(f, QStringLiteral("codTipoPg"), codTipoPg);
  return f;
}

} // namespace

Currency GetTotalContasAVencer(const QString &tipo, const QString &idPessoa, const QString &codTipoPg,
                               const QDate &dtInicio, const QDate &dtFim, const QSqlDatabase &conexao)
{
  TFiltro f = FiltroContas(tipo, QStringLiteral("A"), idPessoa, codTipoPg);
  const QDate hoje = vz::Today();
  // An account due today is not yet overdue, so the range starts today at the earliest. With today
  // 10/05, a dtInicio of 01/05 is moved to 10/05 and one of 20/05 is kept.
  f.Add(QStringLiteral("dtVencimento >= ?"), {Definida(dtInicio) ? std::max(dtInicio, hoje) : hoje});
  if (Definida(dtFim))
    f.Add(QStringLiteral("dtVencimento <= ?"), {dtFim});
  return Somar(conexao, QStringLiteral("SELECT SUM(") + ValorDevido + QStringLiteral(") FROM contas") + f.Where(),
               f.valores);
}

Currency GetTotalContasVencidas(const QString &tipo, const QString &idPessoa, const QString &codTipoPg,
                                const QDate &dtInicio, const QDate &dtFim, bool porPeriodo,
                                const QSqlDatabase &conexao)
{
  // With MultaJurosRelatorios off these stay zero, and the formula below gives the plain amount of
  // each account.
  int diasAtraso = 0;
  Currency multa, juros;
  if (GetConfig(QStringLiteral("contas"), QStringLiteral("MultaJurosRelatorios"), false, conexao).toBool()) {
    diasAtraso = TextoParaInteiroDef(
        GetConfig(QStringLiteral("contas"), QStringLiteral("DiasAtrazo"), QStringLiteral("0"), conexao).toString());
    multa = TextoParaValor(
        GetConfig(QStringLiteral("contas"), QStringLiteral("multa"), QStringLiteral("0"), conexao).toString());
    juros = TextoParaValor(
        GetConfig(QStringLiteral("contas"), QStringLiteral("juros"), QStringLiteral("0"), conexao).toString());
  }
  TFiltro f = FiltroContas(tipo, QStringLiteral("A"), idPessoa, codTipoPg);
  const QDate hoje = vz::Today();
  // With both dates set, porPeriodo chooses between the range asked for and whatever is due before
  // today. With today 10/05 and a range of 01/05 to 31/05, the range ends on 09/05.
  if (Definida(dtInicio) && Definida(dtFim)) {
    // Overdue ends yesterday.
    const QDate fim = dtFim >= hoje ? hoje.addDays(-1) : dtFim;
    if (porPeriodo)
      f.Add(QStringLiteral("dtVencimento BETWEEN ? AND ?"), {dtInicio, fim});
    else
      f.Add(QStringLiteral("dtVencimento < ?"), {hoje});
  }
  // One pass over the rows: the stored charges less discounts, and the amounts with the fine and
  // daily interest of those past their days of grace (due date + 1 + DiasAtrazo days, at
  // midnight, before now; the interest counts every day since the due date).
  const QDateTime agora = vz::Now();
  // Same order as the five marks in the SELECT list, followed by the filter's values. The moment
  // appears twice, for the grace test and for the count of days, and is read once so that both
  // agree.
  const QVariantList valores = QVariantList{diasAtraso, agora, ValorBind(multa), agora, ValorBind(juros)} + f.valores;
  // Worked case: 100.00 due 10 days ago, with a fine of 2, interest of 0.1 and 3 days of grace,
  // gives 100 * 1.02 + 100 * 10 * 0.001 = 103.00. Due 2 days ago it is still in grace and counts
  // as 100.00. The interest is simple, on the original amount.
  QSqlQuery q = Executar(
      conexao,
      QStringLiteral("SELECT COALESCE(SUM(valMulta), 0) + COALESCE(SUM(valJuros), 0) + COALESCE(SUM(valTaxa), 0)"
                     " - COALESCE(SUM(valDesconto), 0),"
                     " SUM(IF(DATE_ADD(dtVencimento, INTERVAL 1 + ? DAY) < ?,"
                     " valor * (1 + CAST(? AS DECIMAL(20,4)) / 100)"
                     " + valor * DATEDIFF(?, dtVencimento) * (CAST(? AS DECIMAL(20,4)) / 100), valor))"
                     " FROM contas") +
          f.Where(),
      valores);
  if (!q.next())
    return Currency();
  return LerValor(q.value(0)) + LerValor(q.value(1));
}

Currency GetTotalContasPagas(const QString &tipo, const QString &idPessoa, const QString &codTipoPg,
                             const QDate &dtInicio, const QDate &dtFim, const QSqlDatabase &conexao)
{
  TFiltro f = FiltroContas(tipo, QStringLiteral("P"), idPessoa, codTipoPg);
  // dtBaixa holds a moment, so the days are widened from 00:00:00 to 23:59:59; a plain end date
  // would lose the settlements made during the last day.
  if (Definida(dtInicio) && Definida(dtFim))
    f.Add(QStringLiteral("dtBaixa BETWEEN ? AND ?"),
          {QDateTime(dtInicio, QTime(0, 0)), QDateTime(dtFim, QTime(23, 59, 59))});
  // Adds the amount settled, not the amount the account was opened with.
  return Somar(conexao, QStringLiteral("SELECT SUM(valBaixa) FROM contas") + f.Where(), f.valores);
}

Currency GetTotalCreditosPeriodo(const QString &idCaixas, const QString &codTipoPg, const QDateTime &dtInicio,
                                 const QDateTime &dtFim, bool incluirTransferencias, const QSqlDatabase &conexao)
{
  return GetTotalLivroCaixaPeriodo(QStringLiteral("C"), idCaixas, codTipoPg, dtInicio, dtFim, incluirTransferencias,
                                   conexao);
}

Currency GetTotalDebitosPeriodo(const QString &idCaixas, const QString &codTipoPg, const QDateTime &dtInicio,
                                const QDateTime &dtFim, bool incluirTransferencias, const QSqlDatabase &conexao)
{
  return GetTotalLivroCaixaPeriodo(QStringLiteral("D"), idCaixas, codTipoPg, dtInicio, dtFim, incluirTransferencias,
                                   conexao);
}

// Transfers count on both sides. Credits and debits are two separate queries, unlike in
// GetSomasLivroCaixa with both dates set.
Currency GetSaldoPeriodo(const QString &idCaixas, const QString &codTipoPg, const QDateTime &dtInicio,
                         const QDateTime &dtFim, const QSqlDatabase &conexao)
{
  return GetTotalCreditosPeriodo(idCaixas, codTipoPg, dtInicio, dtFim, true, conexao) -
         GetTotalDebitosPeriodo(idCaixas, codTipoPg, dtInicio, dtFim, true, conexao);
}

Currency GetTotalCreditosAnterior(const QString &idCaixas, const QString &codTipoPg, const QDateTime &data,
                                  const QSqlDatabase &conexao)
{
  return GetTotalLivroCaixaAnterior(QStringLiteral("C"), idCaixas, codTipoPg, data, conexao);
}

Currency GetTotalDebitosAnterior(const QString &idCaixas, const QString &codTipoPg, const QDateTime &data,
                                 const QSqlDatabase &conexao)
{
  return GetTotalLivroCaixaAnterior(QStringLiteral("D"), idCaixas, codTipoPg, data, conexao);
}

// Takes both sums from one SomasLivroCaixa call; asking for the credits and the debits apart would
// run the same queries twice. An invalid moment skips the queries.
Currency GetSaldoAnterior(const QString &idCaixas, const QString &codTipoPg, const QDateTime &data,
                          const QSqlDatabase &conexao)
{
  const TSomasLivroCaixa s = SomasLivroCaixa(idCaixas, codTipoPg, data, QDateTime(), false, conexao);
  return s.CreditoAnterior - s.DebitoAnterior;
}

// Type C of contas is the receivable side and D the payable side; the pairs below differ just in
// that letter.
Currency GetTotalReceberAVencer(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                                const QDate &dtFim, const QSqlDatabase &conexao)
{
  return GetTotalContasAVencer(QStringLiteral("C"), idPessoa, codTipoPg, dtInicio, dtFim, conexao);
}

Currency GetTotalPagarAVencer(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                              const QDate &dtFim, const QSqlDatabase &conexao)
{
  return GetTotalContasAVencer(QStringLiteral("D"), idPessoa, codTipoPg, dtInicio, dtFim, conexao);
}

Currency GetTotalReceberVencido(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                                const QDate &dtFim, bool porPeriodo, const QSqlDatabase &conexao)
{
  return GetTotalContasVencidas(QStringLiteral("C"), idPessoa, codTipoPg, dtInicio, dtFim, porPeriodo, conexao);
}

Currency GetTotalPagarVencido(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                              const QDate &dtFim, bool porPeriodo, const QSqlDatabase &conexao)
{
  return GetTotalContasVencidas(QStringLiteral("D"), idPessoa, codTipoPg, dtInicio, dtFim, porPeriodo, conexao);
}

Currency GetTotalRecebido(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                          const QDate &dtFim, const QSqlDatabase &conexao)
{
  return GetTotalContasPagas(QStringLiteral("C"), idPessoa, codTipoPg, dtInicio, dtFim, conexao);
}

Currency GetTotalPago(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio, const QDate &dtFim,
                      const QSqlDatabase &conexao)
{
  return GetTotalContasPagas(QStringLiteral("D"), idPessoa, codTipoPg, dtInicio, dtFim, conexao);
}

// Compares the plain amounts, without fine or interest, and an account due today does not count.
bool PossuiContasVencidas(int idPessoa, const QSqlDatabase &conexao)
{
  const Currency vencido = Somar(
      conexao, QStringLiteral("SELECT SUM(valor) FROM contas WHERE idPessoa = ? AND status = 'A' AND dtVencimento < ?"),
      {idPessoa, vz::Today()});
  return vencido > Currency();
}

Currency GetCreditoDisponivel(int idPessoa, const QSqlDatabase &conexao)
{
  // Stands for no limit, for a person not found or one whose limit is zero. A limit of zero
  // therefore does not block credit, and the open accounts are not even summed.
  const Currency semLimite = Currency::FromInt(999999999);
  QSqlQuery q = Executar(conexao, QStringLiteral("SELECT limiteCredito FROM pessoas WHERE idPessoa = ?"), {idPessoa});
  if (!q.next())
    return semLimite;
  const Currency limite = LerValor(q.value(0));
  if (limite.IsZero())
    return semLimite;
  const Currency usado =
      Somar(conexao, QStringLiteral("SELECT SUM(valor) FROM contas WHERE idPessoa = ? AND status = 'A'"), {idPessoa});
  return limite - usado;
}
