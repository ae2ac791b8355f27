#pragma once
// Unit of work on one connection (autocommit is off). commit() is explicit; a guard destroyed
// without commit rolls the work back and never throws. A guard opened while another guard of the
// same connection is open joins it: only the outermost commit reaches the server, and an inner
// guard left without commit rolls the whole unit back, so a half-done operation is never
// committed later. A guard that has committed (or found its unit undone) no longer counts, also
// while it is still in scope: the next guard opens a unit of its own.
#include <QSqlDatabase>

class QSqlQuery;

class TTransacao
{
public:
  explicit TTransacao(const QSqlDatabase &conexao);
  ~TTransacao();
  TTransacao(const TTransacao &) = delete;
  TTransacao &operator=(const TTransacao &) = delete;

  // Raises EDatabaseError when the server refuses the commit or an inner guard already rolled
  // the unit back (the work is then rolled back).
  void commit();
  bool Aninhada() const { return fAninhada; }

private:
  // Leaves the count of open guards of the connection (once).
  void Sair();

  QSqlDatabase fConexao;
  bool fAninhada = false;
  bool fConcluida = false;
  bool fContada = false;
};

// Ends what the connection's session read since its last commit or rollback, unless a unit of work
// (a TTransacao) is open on it: the read's snapshot and metadata locks do not outlive the event.
// A closed connection is left alone.
void EncerrarLeitura(const QSqlDatabase &conexao);

// The data layer's own read paths (the dataset, the business objects' lists, settings, the query
// helpers and prepared statements) end their read by themselves once the rows are in memory (the
// driver stores every result whole, so no cursor is cut): only outside a unit of work, only after
// a statement that returned rows and took no lock, and only while the session holds no write or
// lock the data layer saw since its last commit or rollback. Anything else waits for the commit,
// or for the program's idle end of reads.
void EncerrarLeitura(const QSqlQuery &q, const QSqlDatabase &conexao);
// Every statement a data-layer path ran goes through here: a write or a locking read keeps the
// session's reads from ending by themselves until its commit or rollback.
void NotarComando(const QSqlQuery &q, const QSqlDatabase &conexao);
// The same for a whole session, from a loop that runs inside a handler (a dialog, a wait): its
// reads end unless a unit of work or a write or lock the data layer saw is pending.
void EncerrarLeituraPendente(const QSqlDatabase &conexao);
// The session's commit or rollback happened outside a guard (Confirmar, a new session).
void SessaoConcluida(const QSqlDatabase &conexao);

// Undoes now whatever the connection's session has pending, written or read: a unit of work open on
// it is over (its guard's commit raises, as for an inner guard left without commit). For an
// operation that stops half-way or fails outside any guard of its own. A closed connection is left
// alone.
void Desfazer(const QSqlDatabase &conexao);

// Never call QSqlDatabase::transaction() on these connections: the MySQL driver sends BEGIN WORK,
// which silently commits whatever the session had pending.
