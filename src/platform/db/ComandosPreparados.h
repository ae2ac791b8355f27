#pragma once
// Statements prepared once per server session of a connection and run again with new values,
// so that a statement sent for every row of an operation costs one round trip, not three.
// Kept on the connection's driver and keyed by the SQL text; a new session (open, reconnect,
// AplicarSessao) starts with none, so a statement of a dead session is never run again.
#include "core/Exceptions.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QObject;

// A statement the server refused: its error number and the server's own text, without the
// client's words around it, for the callers that act on what exactly was refused. It is an
// EDatabaseError to everyone else, and names itself so in the error log.
class ERecusaServidor : public EDatabaseError
{
public:
  ERecusaServidor(const QString &mensagem, int codigo, const QString &textoServidor)
      : EDatabaseError(mensagem), fCodigo(codigo), fTextoServidor(textoServidor)
  {
  }
  int Codigo() const { return fCodigo; }
  const QString &TextoServidor() const { return fTextoServidor; }

private:
  int fCodigo;
  QString fTextoServidor;
};

// Runs sql with the values bound in order through the session's prepared statement, preparing it
// on first use. The result shares the cached statement: read it before running the same SQL
// again. A select still being read when the same SQL comes back gets a statement of its own.
// A failure raises ERecusaServidor, and EConexaoPerdida (after the recovery) when the session is gone;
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
