#pragma once
// What the program does around the connection's life: after each commit (the update-lock check)
// and when a statement finds the server session gone (ask the operator, reconnect).
#include "foundation/Exceptions.h"

#include <QSqlDatabase>
#include <functional>

class QSqlError;

// The session is gone: the operation was rolled back by the server and must be done again.
VZ_DECLARE_EXCEPTION(EConexaoPerdida, EDatabaseError)

void DefinirAposCommit(std::function<void(const QSqlDatabase &)> aposCommit);
// Commits the connection's work and then runs what follows each commit. A refused commit rolls
// back and raises EDatabaseError (EConexaoPerdida when the session is gone).
void Confirmar(QSqlDatabase &conexao);

// The recovery returns true when it reopened the connection.
void DefinirRecuperacaoConexao(std::function<bool(QSqlDatabase &)> recuperar);

// The server closed the session (gone away, lost during a query, killed).
bool EhConexaoPerdida(const QSqlError &erro);
// After a failed statement: when the session is gone, runs the recovery and raises
// EConexaoPerdida, so that the caller's unit of work unwinds and nothing of it is committed later.
void VerificarConexaoPerdida(QSqlDatabase &conexao, const QSqlError &erro);
