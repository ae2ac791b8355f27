#pragma once
// Statements prepared once per server session of a connection and run again with new values,
// so that a statement sent for every row of an operation costs one round trip, not three.
// Kept on the connection's driver and keyed by the SQL text; a new session (open, reconnect,
// AplicarSessao) starts with none, so a statement of a dead session is never run again.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QObject;

// Runs sql with the values bound in order through the session's prepared statement, preparing it
// on first use. The result shares the cached statement: read it before running the same SQL
// again. A select still being read when the same SQL comes back gets a statement of its own.
// A failure raises EDatabaseError, and EConexaoPerdida (after the recovery) when the session is gone;
// without recuperar a lost session is only reported, as EDatabaseError, and left to the caller.
QSqlQuery ExecutarPreparado(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores = {},
                            bool recuperar = true);

// Drops the connection's prepared statements: before it is closed, or when its session changed.
void EsquecerComandos(const QSqlDatabase &conexao);

// An object that lives as long as the connection's current server session: what hangs on it as a
// child (state that only holds for that session) goes with the statements. Null when closed.
QObject *EstadoDaSessao(const QSqlDatabase &conexao);

// How many statements the connection's current session holds prepared (for tests).
int ComandosPreparados(const QSqlDatabase &conexao);
