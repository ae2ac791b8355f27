#pragma once
// Opening a MySQL/MariaDB connection with the session state every connection of the system uses:
// autocommit off, a server mode that behaves like the MySQL 5.5 servers the system was made for
// (no STRICT_*, no ANSI_QUOTES, no NO_BACKSLASH_ESCAPES; NO_ENGINE_SUBSTITUTION), client character
// set utf8mb4, isolation READ COMMITTED. Connections that write or restore rows with key 0 add
// NO_AUTO_VALUE_ON_ZERO.
#include <QSqlDatabase>
#include <QString>

struct TParametrosConexao
{
  QString Host;
  int Porta = 3306;
  QString Usuario;
  QString Senha;
  QString Banco;
  // Rows with key 0 are written on this connection (first-run rows, restores).
  bool ChaveZero = false;
};

// The driver's options of every connection: a connect timeout, and the server counts the rows an
// UPDATE finds (not only those it changes), so that an update matching no row is told apart
// from one that wrote the values the row already held.
QString OpcoesConexao();

// Opens a new QMYSQL connection under a fresh unique connection name and applies the session
// state. Raises EDatabaseError with the driver's message when the server refuses.
QSqlDatabase AbrirConexao(const TParametrosConexao &parametros);

// The parameters a connection was opened with (password included, for the tools that need them).
TParametrosConexao ParametrosDe(const QSqlDatabase &conexao);

// Sets the session state on an open connection (autocommit, sql_mode, character set, isolation).
void AplicarSessao(QSqlDatabase &conexao, bool chaveZero);

// Closes and reopens the connection and applies its session state again: uncommitted work of the
// old session is lost, which is what a lost connection means.
void Reconectar(QSqlDatabase &conexao);

// Closes the connection and removes it from Qt's registry. Nothing is committed here.
void FecharConexao(QSqlDatabase &conexao);

// The server's native error code of the last error on a query or connection (0 when none).
int CodigoErroServidor(const class QSqlError &erro);
