#pragma once
// Unit of work on one connection (autocommit is off). commit() is explicit; a guard destroyed
// without commit rolls the work back and never throws. A guard opened while another guard of the
// same connection is open joins it: only the outermost commit reaches the server, and an inner
// guard left without commit rolls the whole unit back, so a half-done operation is never
// committed later. A guard that has committed (or found its unit undone) no longer counts, also
// while it is still in scope: the next guard opens a unit of its own.
#include <QSqlDatabase>
#include <QString>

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
  // Undoes the unit now, before the guard leaves its scope: a refusal shown to the operator then
  // holds no lock while it waits. Joined to an outer guard, the whole unit is undone and the outer
  // commit raises, as for an inner guard left without commit; so does this guard's own commit.
  void rollback();
  bool Aninhada() const { return fAninhada; }

private:
  // Leaves the count of open guards of the connection (once).
  void Sair();

  QSqlDatabase fConexao;
  bool fAninhada = false;
  bool fConcluida = false;
  bool fContada = false;
  bool fDesfeita = false;
};

// What the data layer knows of each connection's session since its last commit or rollback: the
// guards open on it, whether its unit was undone, and whether a write or lock the data layer saw is
// pending. One object, owned by this module: the guards keep it, and it is the one way the session's
// work ends outside a guard (the reads' end, a new or recovered session). Business code ends its
// units of work through TTransacao only.
class TSessoes
{
public:
  static TSessoes &GetInstance();

  // Ends what the connection's session read since its last commit or rollback, unless a unit of
  // work (a TTransacao) is open on it: the read's snapshot and metadata locks do not outlive the
  // event. Rolls back, so a write left outside any guard goes with it. A closed connection is left
  // alone.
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
  // The session's work ended without a guard of ours: the guard's commit, or a new session.
  void Concluida(const QSqlDatabase &conexao);

private:
  // The guards open on each session and its pending writes live in Transacao.cpp only.
  TSessoes() = default;
};

// The read paths' short forms.
inline void EncerrarLeitura(const QSqlDatabase &conexao) { TSessoes::GetInstance().EncerrarLeitura(conexao); }
inline void EncerrarLeitura(const QSqlQuery &q, const QSqlDatabase &conexao)
{
  TSessoes::GetInstance().EncerrarLeitura(q, conexao);
}

// Never call QSqlDatabase::transaction() on these connections: the MySQL driver sends BEGIN WORK,
// which silently commits whatever the session had pending.
