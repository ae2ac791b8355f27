#pragma once
// The finance routines other screens call: pick lists of cash boxes, cash accounts and payment
// types, payment types against NFC-e payment codes, the totals of the accounts list and the cash
// book, and the overdue and credit-limit tests of the counter sale. Each routine works on the
// connection given (the program's one by default); none of them commits. Query errors reach the
// caller.
#include "core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// The program's connection (the data module's).
const QSqlDatabase &ConexaoFinanceiro();

// Pick lists: items "[code]  text" (two blanks, as GetListaCodigoTexto writes them).
// Without an operator every box after "- Geral"; with one the boxes linked to him, last box
// first, after "[<ids ascending, ", ">] Geral" when he has more than one. tipo has no effect.
QStringList GetListaCaixas(const QString &idOperador, int tipo,
                           const QSqlDatabase &conexao = ConexaoFinanceiro());
// Postable cash accounts; tipoLancamento "C"/"D" keeps those of that kind; filtroTransferencia 1
// only transfer accounts, 2 only the others, anything else all.
QStringList GetListaContasCaixa(const QString &tipoLancamento, int filtroTransferencia,
                                const QSqlDatabase &conexao = ConexaoFinanceiro());
QStringList GetListaTiposPg(const QSqlDatabase &conexao = ConexaoFinanceiro());
// The lowest payment type code of that NFC-e payment code; empty when none.
void GetCodTipoPgPorTPag(int tPag, QString &codTipoPg, const QSqlDatabase &conexao = ConexaoFinanceiro());
// The NFC-e payment code of the payment type; 1 when it does not exist, is empty or not a number.
int GetTPagTipoPg(const QString &codTipoPg, const QSqlDatabase &conexao = ConexaoFinanceiro());

// The lookup list as the finance asks for it: the caption, the statement (with "%%" where the
// search goes, and ":name" where a value of parametros goes) and, when the operator picked a row,
// its values by column name. The screens library installs the list; without one nothing is picked.
using TListaAuxiliarFinanceiro = std::function<bool(const QString &titulo, const QString &sql,
                                                    const QVariantMap &parametros, QVariantMap &escolhido)>;
void DefinirListaAuxiliarFinanceiro(TListaAuxiliarFinanceiro lista);
// The statement PesquisarContaCaixa hands to the lookup list, and the values it binds.
QString SqlPesquisarContaCaixa(const QString &tipoLancamento, int filtroTransferencia, QVariantMap &parametros);
// escolha becomes "[ID] Descrição" of the picked cash account, empty when the operator cancels.
void PesquisarContaCaixa(const QString &tipoLancamento, int filtroTransferencia, QString &escolha);

// Totals. Empty texts leave their condition out; idCaixas is a list of box ids ("2, 5, 9"); dates
// count when both are set (after day 0). Cash book: dates with their time; accounts: whole dates.
Currency GetTotalLivroCaixaPeriodo(const QString &tipo, const QString &idCaixas, const QString &codTipoPg,
                                   const QDateTime &dtInicio, const QDateTime &dtFim, bool incluirTransferencias,
                                   const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalLivroCaixaAnterior(const QString &tipo, const QString &idCaixas, const QString &codTipoPg,
                                    const QDateTime &data, const QSqlDatabase &conexao = ConexaoFinanceiro());
// The cash book's credits and debits of boxes idCaixas before dtInicio and between dtInicio and
// dtFim, transfers included, read together: the kept monthly totals (livro_caixa_mes) of the months
// before dtInicio's and one pass over the rows from the first of that month on.
struct TSomasLivroCaixa
{
  Currency CreditoAnterior;
  Currency DebitoAnterior;
  Currency Credito;
  Currency Debito;
};
TSomasLivroCaixa GetSomasLivroCaixa(const QString &idCaixas, const QString &codTipoPg, const QDateTime &dtInicio,
                                    const QDateTime &dtFim, const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalContasAVencer(const QString &tipo, const QString &idPessoa, const QString &codTipoPg,
                               const QDate &dtInicio, const QDate &dtFim,
                               const QSqlDatabase &conexao = ConexaoFinanceiro());
// Amounts due of the open accounts; with contas/MultaJurosRelatorios on, fine and daily interest
// on those past their days of grace.
Currency GetTotalContasVencidas(const QString &tipo, const QString &idPessoa, const QString &codTipoPg,
                                const QDate &dtInicio, const QDate &dtFim, bool porPeriodo,
                                const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalContasPagas(const QString &tipo, const QString &idPessoa, const QString &codTipoPg,
                             const QDate &dtInicio, const QDate &dtFim,
                             const QSqlDatabase &conexao = ConexaoFinanceiro());

Currency GetTotalCreditosPeriodo(const QString &idCaixas, const QString &codTipoPg, const QDateTime &dtInicio,
                                 const QDateTime &dtFim, bool incluirTransferencias,
                                 const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalDebitosPeriodo(const QString &idCaixas, const QString &codTipoPg, const QDateTime &dtInicio,
                                const QDateTime &dtFim, bool incluirTransferencias,
                                const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetSaldoPeriodo(const QString &idCaixas, const QString &codTipoPg, const QDateTime &dtInicio,
                         const QDateTime &dtFim, const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalCreditosAnterior(const QString &idCaixas, const QString &codTipoPg, const QDateTime &data,
                                  const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalDebitosAnterior(const QString &idCaixas, const QString &codTipoPg, const QDateTime &data,
                                 const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetSaldoAnterior(const QString &idCaixas, const QString &codTipoPg, const QDateTime &data,
                          const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalReceberAVencer(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                                const QDate &dtFim, const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalPagarAVencer(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                              const QDate &dtFim, const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalReceberVencido(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                                const QDate &dtFim, bool porPeriodo,
                                const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalPagarVencido(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                              const QDate &dtFim, bool porPeriodo,
                              const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalRecebido(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                          const QDate &dtFim, const QSqlDatabase &conexao = ConexaoFinanceiro());
Currency GetTotalPago(const QString &idPessoa, const QString &codTipoPg, const QDate &dtInicio,
                      const QDate &dtFim, const QSqlDatabase &conexao = ConexaoFinanceiro());

// Counter sale. Both add the person's open accounts of either kind (receivables and payables).
// True when the open accounts due before today add up to more than 0.
bool PossuiContasVencidas(int idPessoa, const QSqlDatabase &conexao = ConexaoFinanceiro());
// Credit limit less the open accounts; 999999999.00 for a limit of 0 or a person not registered.
Currency GetCreditoDisponivel(int idPessoa, const QSqlDatabase &conexao = ConexaoFinanceiro());
