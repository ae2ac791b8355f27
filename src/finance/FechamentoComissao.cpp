/*
 * Closes a seller's commissions: entries based up to the closing date are listed and totalled, and
 * Gerar turns the open ones into one payable account. The SQL pieces in the unnamed namespace are
 * shared by the three statements, which keeps the list, the totals and the amount posted on the
 * same rows. Gerar works in one transaction: it locks and reads the entries, posts their net
 * through TLancamento, marks the same ids and saves the due date. VencimentoSalvo reads that date
 * back to work out the next one.
 */
#include "finance/FechamentoComissao.h"

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "finance/Lancamento.h"
#include "finance/SqlFinanceiro.h"
#include "foundation/Configuracoes.h"
#include "platform/db/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The LEFT JOINs keep an entry that has no account. A movement is joined just for accounts of
// origin MOV, since the idOrigem of another origin could equal an unrelated idMovimentacao.
const QString JuncoesComissao = QStringLiteral(
    "FROM comissoes AS c\n"
    "LEFT JOIN contas AS r ON c.idConta = r.idConta\n"
    "LEFT JOIN movimentacao AS m ON m.idMovimentacao = r.idOrigem AND r.tpOrigem = 'MOV'\n");

// An open entry whose account is not cancelled (or that has no account).
const QString ComissaoAberta = QStringLiteral("(c.status = 'A' AND (r.idConta IS NULL OR r.status <> 'C'))");

// Named placeholders, for SQL bound by name. Gerar writes the same two conditions with ? because
// its values go by position, so a change here must be repeated there.
const QString ComissaoDoVendedor = QStringLiteral("  c.dtBase <= :dtHrFim\n  AND c.idVendedor= :idVendedor\n");

// Written by Gerar and parsed by VencimentoSalvo; with another format, dates already saved would
// no longer parse and would fall back to today.
const QString FormatoVencimentoComissao = QStringLiteral("dd/MM/yyyy");

} // namespace

TFechamentoComissao::TFechamentoComissao(const QSqlDatabase &conexao) : fConexao(conexao) {}

// Besides the open entries, those closed exactly on :dtHrFim are listed, so the list still shows
// them after Gerar has run. Debits come negative: a credit of 150.00 and a debit of 20.00 add up
// to 130.00.
QString TFechamentoComissao::SqlLista()
{
  return QStringLiteral("SELECT c.idVendedor, m.idVenda, r.idconta, c.idComissao,\n"
                        "  CONCAT(r.parcela, '/', r.qtdeParcelas) AS parcelas, 'P' AS codStatusConta,\n"
                        "  CASE r.status WHEN 'A' THEN 'Aberta' WHEN 'P' THEN 'Paga' WHEN 'C' THEN 'Cancelada' END AS statusConta,\n"
                        "  c.status AS codStatusComissao,\n"
                        "  CASE c.status WHEN 'A' THEN 'Aberta' WHEN 'G' THEN 'Gerada' WHEN 'C' THEN 'Cancelada' END AS statusComissao,\n"
                        "  c.tipo, c.dtBase, IF(c.tipo = 'D', -c.vValor, c.vValor) AS vValor, r.historico\n") +
         JuncoesComissao + QStringLiteral("WHERE\n") + ComissaoDoVendedor + QStringLiteral("  AND (") + ComissaoAberta +
         QStringLiteral(" OR c.dtFechamento = :dtHrFim)\nORDER BY c.dtBase, m.idVenda, codStatusComissao");
}

TTotaisComissao TFechamentoComissao::Totais(const QDate &fechamento, int idVendedor) const
{
  const QString sql =
      QStringLiteral("SELECT\n"
                     "  SUM(IF(c.tipo = 'C' AND ") + ComissaoAberta + QStringLiteral(", c.vValor, 0)) AS Aberto,\n"
                     "  SUM(IF(c.tipo = 'C' AND ") + ComissaoAberta + QStringLiteral(", c.vValor, 0)) AS PendenteCredido,\n"
                     "  SUM(IF(c.tipo = 'D' AND ") + ComissaoAberta + QStringLiteral(", c.vValor, 0)) AS PendenteDebito,\n"
                     "  SUM(IF(c.status = 'G' AND c.dtFechamento = :dtHrFim, IF(c.tipo = 'C', c.vValor, IF(c.tipo = 'D', -c.vValor, 0)), 0)) AS Gerado\n") +
      JuncoesComissao + QStringLiteral("WHERE\n") + ComissaoDoVendedor;
  QSqlQuery q(fConexao);
  if (!q.prepare(sql))
    throw EDatabaseError(q.lastError().text());
  q.bindValue(QStringLiteral(":dtHrFim"), fechamento);
  q.bindValue(QStringLiteral(":idVendedor"), idVendedor);
  if (!q.exec())
    throw EDatabaseError(q.lastError().text());
  TTotaisComissao t;
  if (q.next()) {
    // Read by position, so the order of the SELECT list and of these reads must stay the same.
    t.Aberto = financeiro::LerValor(q.value(0));
    t.PendenteCredito = financeiro::LerValor(q.value(1));
    t.PendenteDebito = financeiro::LerValor(q.value(2));
    t.Gerado = financeiro::LerValor(q.value(3));
  }
  return t;
}

Currency TFechamentoComissao::Gerar(const QDate &fechamento, int idVendedor, const TPagamentoComissao &pagamento)
{
  TTransacao t(fConexao);
  // The entries the list shows open, locked so that a second station closing the same seller waits
  // and then finds none.
  QSqlQuery q = financeiro::Executar(fConexao,
                         QStringLiteral("SELECT c.idComissao, c.tipo, c.vValor ") + JuncoesComissao +
                             QStringLiteral("WHERE c.dtBase <= ? AND c.idVendedor = ? AND ") + ComissaoAberta +
                             QStringLiteral(" ORDER BY c.dtBase, m.idVenda FOR UPDATE"),
                         {fechamento, idVendedor});
  QStringList marcas;
  // The date goes first because dtFechamento = ? precedes the IN list in the UPDATE; the ids
  // follow in step with marcas.
  QVariantList ids{fechamento};
  Currency liquido;
  while (q.next()) {
    marcas << QStringLiteral("?");
    ids << q.value(0);
    const Currency v = financeiro::LerValor(q.value(2));
    // C 150.00, C 30.00 and D 20.50 give a net of 159.50.
    if (q.value(1).toString() == u"C")
      liquido += v;
    else if (q.value(1).toString() == u"D")
      liquido -= v;
  }
  if (marcas.isEmpty())
    throw Exception(QStringLiteral("Não há comissões em aberto para gerar."));
  if (liquido <= Currency())
    throw Exception(QStringLiteral("O Vendedor não tem saldo, portanto a comissão não pode ser gerada!"));
  const Currency valor = liquido.Arredondado(2);

  TLancamento l(fConexao);
  l.SetIdOperador(pagamento.IdOperador);
  l.SetOrigem(financeiro::TTipoOrigem::toSem);
  l.SetTipo(TTipoConta::tcDebito);
  l.SetIdCaixa(pagamento.IdCaixa);
  l.SetIdPessoa(idVendedor);
  l.SetParcela(0);
  l.SetQtdeParcelas(0);
  l.SetHistorico(QStringLiteral("Pagamento de comissão."));
  l.SetCodContasCaixa(pagamento.CodContasCaixa);
  l.SetDtLancamento(vz::Now());
  l.SetDtVencimento(pagamento.DtVencimento);
  l.SetValor(valor);
  l.SetCodTipoPgLanc(pagamento.CodTipoPg);
  l.SetCodTipoPg(pagamento.CodTipoPg);
  l.Lancar(TStatusConta::scAberto, false);

  const int mudadas = financeiro::Executar(fConexao,
                               QStringLiteral("UPDATE comissoes SET status = 'G', dtFechamento = ? WHERE status = 'A' AND "
                                              "idComissao IN (") +
                                   marcas.join(QStringLiteral(", ")) + u')',
                               ids)
                          .numRowsAffected();
  // The ids read above must all go from A to G. A different count raises before the commit, so the
  // payable just posted is not kept without its entries.
  if (mudadas != int(marcas.size()))
    throw Exception(QStringLiteral("As comissões do vendedor foram alteradas por outra estação."));
  SetConfig(QStringLiteral("Vendas"), QStringLiteral("DataVencimentoComissao"), pagamento.DtVencimento.toString(FormatoVencimentoComissao),
            fConexao, true);
  t.commit();
  return valor;
}

QDate TFechamentoComissao::VencimentoSalvo(const QSqlDatabase &conexao, const QDate &hoje)
{
  const QVariant salvo = GetConfig(QStringLiteral("Vendas"), QStringLiteral("DataVencimentoComissao"), QVariant(), conexao);
  QDate data;
  // Null means nothing was saved; a blank text gives the last day of the previous month; text that
  // is not a date ends as today.
  if (salvo.isNull())
    data = hoje;
  else if (salvo.toString().trimmed().isEmpty())
    data = QDate(hoje.year(), hoje.month(), 1).addDays(-1);
  else
    data = QDate::fromString(salvo.toString().trimmed(), FormatoVencimentoComissao);
  if (!data.isValid())
    data = hoje;
  const QDate inicio(hoje.year(), hoje.month(), 1);
  // Just the day of the chosen date is used: 31/01 with hoje in April gives 30/04.
  return QDate(hoje.year(), hoje.month(), qMin(data.day(), inicio.daysInMonth()));
}
