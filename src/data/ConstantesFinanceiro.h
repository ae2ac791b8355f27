#pragma once
// Letters of the account rows and the history markers that several screens search for.
#include <QString>
#include <QStringList>

// `contas.tipo` and `livro_caixa.tipo`: "C" receivable (money in), "D" payable (money out).
enum class TTipoConta { tcCredito, tcDebito };
// `contas.status`: "A" open, "P" paid, "C" cancelled.
enum class TStatusConta { scAberto, scPago, scCancelado };
// `contas.tpOrigem`: the document an account comes from; toSem (empty text) for one launched by hand.
// Its own namespace: the sale records have a `TTipoOrigem` of other members.
namespace financeiro {
enum class TTipoOrigem { toSem, toDocNaoFiscal, toMovimentacao, toVenda, toServico, toConta, toOrdemServico };
} // namespace financeiro

QString LetraTipoConta(TTipoConta tipo);
// "D" is a payable; any other letter a receivable.
TTipoConta TipoContaDaLetra(const QString &letra);
QString LetraStatusConta(TStatusConta status);
QString LetrasOrigem(financeiro::TTipoOrigem origem);
// The upper-cased text's place in the list of origins; toSem for empty or unknown text.
financeiro::TTipoOrigem OrigemDasLetras(const QString &letras);

// Marker of a remainder account: "RST:" + id of the settled account + " " + its history.
inline constexpr char16_t MarcadorResto[] = u"RST:";
// History prefix of an account paid from customer credit.
inline constexpr char16_t MarcadorPgCred[] = u"[PgCred] ";

// "RST:" + id + " ": the whole marker of the remainders of one account, so that the remainders of
// account 120 are not taken for those of account 12.
QString MarcadorRestoDe(qint64 idConta);
