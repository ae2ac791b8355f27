#pragma once
// Statements of the finance classes: values are always bound, keys of new rows come from getId,
// and errors keep what the caller needs to know (a lost session stays EConexaoPerdida, so the
// caller's unit of work unwinds and the operator redoes the operation).
#include "core/Calculo.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <exception>

namespace financeiro {

using TColunas = QList<QPair<QString, QVariant>>;

// Runs the statement with the values bound in order. A session found gone runs the program's
// recovery and raises EConexaoPerdida; any other failure raises EDatabaseError.
QSqlQuery Executar(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores = {});
// Inserts one row whose key field takes a value of getId; a duplicate key (a row written with a key
// of its own) takes a fresh one, four times at most. Returns the key.
qint64 InserirComId(const QSqlDatabase &conexao, const QString &tabela, const QString &campoChave,
                    const TColunas &colunas);

// Raises tag + "\r" + the message of e; a lost session keeps its kind.
[[noreturn]] void Relancar(const QString &tag, const std::exception &e);

// The first n characters (code points, as the server counts a VARCHAR), never half a character.
QString Caracteres(const QString &texto, int n);

// A date the operator set: valid and after the zero date of the date fields.
bool Definida(const QDate &d);
bool Definida(const QDateTime &d);
// An interval of days as the finance counts it: (dias div 30) calendar months, the day moved to the
// month's last day when the month is shorter, then (dias mod 30) days.
QDate AvancarIntervalo(const QDate &data, int dias);
inline QVariant ValorBind(Currency valor) { return MoedaSql(valor); }
inline Currency LerValor(const QVariant &valor) { return LerMoedaSql(valor); }

} // namespace financeiro

namespace financeiro {

// One cash-book row as the finance writes it; `dtCadastro` is the time of writing, the history is
// cut to the column's 100 characters and an empty cash account is left out.
struct TLinhaLivroCaixa
{
  QDateTime DtLancamento;
  QString Tipo;
  Currency Valor;
  QString CodTipoPg;
  QString DocGerador;
  QString Historico;
  QString CodContasCaixa;
  int Caixa = 0;
  int IdCaixa = 0;
};
qint64 InserirLivroCaixa(const QSqlDatabase &conexao, const TLinhaLivroCaixa &linha);

// A use ("D") or a return ("C") of customer credit in `diferenca`, dated today; a refused entry
// raises its message.
void InserirDiferenca(const QSqlDatabase &conexao, int idPessoa, const QString &tipo, Currency valor);

// "Pagamento C/Saldo Conta: <id> valor: R$<amount with two decimals in the system's format>".
QString HistoricoPagamentoCredito(qint64 idConta, Currency valor);

// The cash-book row of an account paid; paid with the customer's credit, also the row that takes the
// money back out (history HistoricoPagamentoCredito) and the use of the credit in `diferenca`.
void LancarPagamentoLivroCaixa(const QSqlDatabase &conexao, TLinhaLivroCaixa linha, qint64 idConta, bool credito,
                               int idPessoa);

} // namespace financeiro
