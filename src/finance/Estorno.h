#pragma once
// Reversal of a settlement and cancellation of accounts. Nothing is committed: the caller owns the
// unit of work and rolls it back on an error.
#include "data/ConstantesFinanceiro.h"
#include "data/Propriedade.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class TEstorno
{
public:
  // On the connection given (the program's by default).
  TEstorno();
  explicit TEstorno(const QSqlDatabase &conexao);

  // Reverses the settlement of IdConta: the account ends open, or cancelled with Cancelar; the
  // cash book gets the counter-entry (both rows, and the credit back, for a payment from customer
  // credit) and the open remainders of the account are deleted. False after showing why it was
  // refused (a paid remainder, an account not paid, not found); true when reversed, or when another
  // station reversed it first (nothing written then). Other failures raise "TContas.Estornar\r"
  // + the message.
  bool Estornar(bool Cancelar);

  VZ_PROPRIEDADE(qint64, IdConta, 0)
  // Stored in `motivoExtorno` (its first 50 characters).
  VZ_PROPRIEDADE(QString, Motivo, {})
  VZ_PROPRIEDADE(QDateTime, DtEstorno, {})
  VZ_PROPRIEDADE(int, IdOperador, 0)
  VZ_PROPRIEDADE(int, IdCaixa, 0)
  VZ_PROPRIEDADE(QString, CodContasCaixa, {})

private:
  QSqlDatabase fConexao;
};

// Cancels one account (status "C", the motive's first 50 characters, the server's time) without
// commit; without an operator logged in only the message "Não Existe nenhum Operador Cadastrado!".
// Errors raise "Erro ao Cancelar Conta\r" + the message.
void CancelarConta(const QString &motivo, qint64 idConta);
void CancelarConta(const QString &motivo, qint64 idConta, const QSqlDatabase &conexao);

// Cancels every account of one origin: open ones directly, paid ones reversed into the reversal
// cash account (InfoGeral/codContaCaixaEstorno) and cancelled, or, with somenteListarBaixadas,
// listed and left as they are. True when nothing was listed and every reversal went through.
// Errors, the two set-up checks and an origin with accounts but no operator logged in among them,
// raise "Erro ao Cancelar Conta\r" + the message.
bool CancelarContasOrigem(financeiro::TTipoOrigem origem, bool somenteListarBaixadas, qint64 idOrigem);
bool CancelarContasOrigem(financeiro::TTipoOrigem origem, bool somenteListarBaixadas, qint64 idOrigem,
                          const QSqlDatabase &conexao);
