/*
 * Builds the cash-book statements from a selection of boxes, payment type and period, adds up its
 * totals and posts transfers between boxes. The box list arrives as text and is reduced to
 * integers by IdsCaixas before it reaches a statement; the other values are bound. Each statement
 * builder clears the parameter map and fills it again, so a map belongs to the statement built
 * with it. TransferirEntreCaixas is the one routine here that writes, in its own transaction.
 */
#include "finance/LivroCaixa.h"

#include "core/Clock.h"
#include "finance/Financeiro.h"
#include "finance/SqlFinanceiro.h"
#include "platform/db/Transacao.h"
#include "platform/db/ListaSql.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// One value for the whole program, shared by the getter and setter below. It starts empty, which
// the search takes as no box condition.
QString &UltimoFiltro()
{
  static QString filtro;
  return filtro;
}

// The period and payment-type conditions shared by the list, the search and the print.
QString CondicoesPeriodo(const TSelecaoLivroCaixa &s, QVariantMap &parametros)
{
  // Every piece starts with AND, so the text must follow an existing condition such as (1=1).
  QString c;
  if (!s.CodTipoPg.isEmpty()) {
    c += u"  AND l.codTipoPg = :vzTipoPg"_s;
    parametros.insert(u"vzTipoPg"_s, s.CodTipoPg);
  }
  // BETWEEN includes both ends, so a row stamped exactly at Fim counts.
  c += u"  AND l.dtLancamento BETWEEN :vzInicio AND :vzFim"_s;
  parametros.insert(u"vzInicio"_s, s.Inicio);
  parametros.insert(u"vzFim"_s, s.Fim);
  return c;
}

// Text without a usable id gives no condition at all, which means every box and not none.
QString CondicaoCaixas(const QString &codigo, QVariantMap &parametros)
{
  const QList<int> ids = IdsCaixas(codigo);
  return ids.isEmpty() ? QString() : u"  AND l.idCaixa IN "_s + EmLista(u"vzCaixa"_s, ids, parametros);
}

} // namespace

// Pieces that are not whole numbers are dropped: "2, x, 9" gives 2 and 9. Order and duplicates are
// kept.
QList<int> IdsCaixas(const QString &codigo)
{
  QList<int> ids;
  for (const QString &parte : codigo.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = parte.trimmed().toInt(&ok);
    if (ok)
      ids.append(id);
  }
  return ids;
}

// Rewrites the text from the parsed numbers, so "2,x,9" becomes "2, 9", the form the totals in
// Financeiro expect.
QString ListaIdsCaixas(const QString &codigo)
{
  QStringList partes;
  for (int id : IdsCaixas(codigo))
    partes << QString::number(id);
  return partes.join(u", "_s);
}

QString CondicaoLivroCaixa(const TSelecaoLivroCaixa &s, bool semCaixas, QVariantMap &parametros)
{
  parametros.clear();
  // "No boxes" needs its own flag because an empty box list would select them all. The false
  // condition binds nothing, so the map stays empty.
  if (semCaixas)
    return u"(1=2)"_s;
  return u"(1=1)"_s + CondicaoCaixas(s.Caixas, parametros) + CondicoesPeriodo(s, parametros);
}

QString SqlMovimentacaoCaixa(const TSelecaoLivroCaixa &s, QVariantMap &parametros)
{
  parametros.clear();
  // The inner join drops rows whose box is not registered, while a missing operator only leaves
  // login null. Each row fills either valCredito or valDebito, and the id settles the order of
  // rows with the same time.
  return u"SELECT l.idLivroCaixa, l.dtLancamento, l.tipo, l.historico, l.idCaixa, c.descricao AS Caixa, o.login, "
         "l.codContasCaixa, l.valor, "
         "CASE WHEN l.tipo = 'C' THEN l.valor END AS valCredito, CASE WHEN l.tipo = 'D' THEN l.valor END AS valDebito\n"
         "FROM livro_caixa l\n"
         "LEFT JOIN acesso_operadores o ON l.caixa = o.idOperador\n"
         "INNER JOIN caixas c ON l.idCaixa = c.idCaixa\n"
         "WHERE (1=1)"_s +
         CondicaoCaixas(s.Caixas, parametros) + CondicoesPeriodo(s, parametros) + u"\nORDER BY l.dtLancamento, l.idLivroCaixa"_s;
}

QString SqlBuscaLivroCaixa(const TSelecaoLivroCaixa &s, const QString &ultimoFiltroCaixas, QVariantMap &parametros)
{
  parametros.clear();
  // Boxes come from ultimoFiltroCaixas, not from s.Caixas. The '%%' marks are where the lookup
  // list puts the search text. Note that l.caixa is the operator and l.idCaixa the box.
  return u"SELECT l.idLivroCaixa AS ID, l.dtLancamento AS `Dt. Lançamento`, l.tipo AS Tipo, ca.descricao AS `Nome Caixa`, "
         "o.login AS Operador, l.valor AS Valor, l.codTipoPg AS `Tipo Pg`, l.docGerador AS `Doc. Gerador`, "
         "l.historico AS `Histórico`, cx.descricao AS `Conta Caixa`\n"
         "FROM livro_caixa l\n"
         "LEFT JOIN contas_caixa cx ON cx.codContasCaixa = l.codContasCaixa\n"
         "LEFT JOIN acesso_operadores o ON o.idOperador = l.caixa\n"
         "LEFT JOIN caixas ca ON ca.idCaixa = l.idCaixa\n"
         "WHERE (1=1)"_s +
         CondicaoCaixas(ultimoFiltroCaixas, parametros) + CondicoesPeriodo(s, parametros) +
         u"\n  AND (l.idLivroCaixa LIKE '%%' OR l.dtLancamento LIKE '%%' OR l.tipo LIKE '%%' OR ca.descricao LIKE '%%' "
         "OR o.login LIKE '%%' OR l.valor LIKE '%%' OR l.codTipoPg LIKE '%%' OR l.docGerador LIKE '%%' "
         "OR l.historico LIKE '%%' OR cx.descricao LIKE '%%')\n"
         "ORDER BY l.idLivroCaixa"_s;
}

QString UltimoFiltroCaixas() { return UltimoFiltro(); }
void SetUltimoFiltroCaixas(const QString &codigo) { UltimoFiltro() = codigo; }

TTotaisLivroCaixa TotaisLivroCaixa(const TSelecaoLivroCaixa &s, const QSqlDatabase &conexao)
{
  TTotaisLivroCaixa t;
  const QString ids = ListaIdsCaixas(s.Caixas);
  // Unlike the statements above, no valid box gives zero totals here, without a query.
  if (ids.isEmpty())
    return t;
  const TSomasLivroCaixa somas = GetSomasLivroCaixa(ids, s.CodTipoPg, s.Inicio, s.Fim, conexao);
  t.Credito = somas.Credito;
  t.Debito = somas.Debito;
  // With 500 in and 200 out before the period, the opening balance is 300; 150 in and 50 out
  // during it give a final 400.
  t.SaldoAnterior = somas.CreditoAnterior - somas.DebitoAnterior;
  // The period's balance is its credits less its debits, both read just above.
  t.SaldoGeral = t.SaldoAnterior + t.Credito - t.Debito;
  EncerrarLeitura(conexao);
  return t;
}

QString UltimaLeitura(const QString &codContasCaixa, const QSqlDatabase &conexao)
{
  QSqlQuery q = financeiro::Executar(conexao, u"SELECT MAX(leitura) AS Ultimo FROM livro_caixa WHERE codContasCaixa = ?"_s,
                                     {codContasCaixa});
  // MAX returns one row even when nothing matches, with a null value; the null test turns that
  // into "0".
  const QString r = q.next() && !q.isNull(0) ? q.value(0).toString() : u"0"_s;
  EncerrarLeitura(conexao);
  return r;
}

void TransferirEntreCaixas(const TTransferenciaCaixa &t, const QSqlDatabase &conexao)
{
  // Opened before the first insert so that both rows belong to one transaction; an exception from
  // either insert skips the commit.
  TTransacao unidade(conexao);
  financeiro::TLinhaLivroCaixa saida;
  saida.DtLancamento = vz::Now();
  saida.Tipo = u"D"_s;
  saida.Valor = t.Valor;
  saida.CodTipoPg = t.CodTipoPg;
  saida.Historico = u"Sangria para "_s + t.NomeDestino;
  saida.CodContasCaixa = t.ContaOrigem;
  saida.Caixa = t.Operador;
  saida.IdCaixa = t.IdOrigem;
  financeiro::InserirLivroCaixa(conexao, saida);
  // The copy carries value, payment type and operator over, so both sides match: 100 leaves one
  // box as "D" and enters the other as "C", and their combined balance does not change.
  financeiro::TLinhaLivroCaixa entrada = saida;
  entrada.DtLancamento = vz::Now();
  entrada.Tipo = u"C"_s;
  entrada.Historico = u"Suprimento vindo de "_s + t.NomeOrigem;
  entrada.CodContasCaixa = t.ContaDestino;
  entrada.IdCaixa = t.IdDestino;
  financeiro::InserirLivroCaixa(conexao, entrada);
  unidade.commit();
}
