#pragma once
// What the program does around the connection's life: after each commit (the update-lock check)
// and when a statement finds the server session gone (ask the operator, reconnect).
#include "core/Exceptions.h"

#include <QSqlDatabase>
#include <functional>

class QSqlError;

// The session is gone: the operation was rolled back by the server and must be done again.
VZ_DECLARE_EXCEPTION(EConexaoPerdida, EDatabaseError)
// The session was lost while its COMMIT was on its way: the server may have committed the work
// before the reply was lost, so the operator checks before doing it again.
VZ_DECLARE_EXCEPTION(EGravacaoIncerta, EConexaoPerdida)

void DefinirAposCommit(std::function<void(const QSqlDatabase &)> aposCommit);
// The guard's commit (TTransacao::commit): commits the connection's work and then runs what follows
// each commit. The program's code ends its units of work through the guard only. A refused commit rolls
// back and raises EDatabaseError; a session lost on the way raises EGravacaoIncerta, or
// EConexaoPerdida when the COMMIT never left this station.
void Confirmar(QSqlDatabase &conexao);

// The recovery returns true when it reopened the connection.
void DefinirRecuperacaoConexao(std::function<bool(QSqlDatabase &)> recuperar);

// The server closed the session (gone away, lost during a query, killed).
bool EhConexaoPerdida(const QSqlError &erro);
// After a failed statement: when the session is gone, runs the recovery and raises
// EConexaoPerdida, so that the caller's unit of work unwinds and nothing of it is committed later.
void VerificarConexaoPerdida(QSqlDatabase &conexao, const QSqlError &erro);

// Raises texto as the kind e is: an uncertain commit stays uncertain and a lost session stays lost,
// so the operator is told to check, or to redo; anything else becomes Exception.
[[noreturn]] void RelancarComo(const std::exception &e, const QString &texto);
