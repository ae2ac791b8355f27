#pragma once
// Unit of work on one connection (autocommit is off). commit() is explicit; a guard destroyed
// without commit rolls the work back and never throws. A guard opened while another guard of the
// same connection is open joins it: only the outermost commit reaches the server, and an inner
// guard left without commit rolls the whole unit back, so a half-done operation is never
// committed later.
#include <QSqlDatabase>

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
  QSqlDatabase fConexao;
  bool fAninhada = false;
  bool fConcluida = false;
};

// Never call QSqlDatabase::transaction() on these connections: the MySQL driver sends BEGIN WORK,
// which silently commits whatever the session had pending.
