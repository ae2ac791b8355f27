#pragma once
// Keys of one table drawn ahead for an operation that writes several of its rows, so that the rows
// cost one getId round trip together instead of one each. The block is drawn at the first key asked
// for; when it runs out, or when no reservation is open, each key comes from getId as before. Keys
// left over are never handed out again (getId has moved past them): they only leave a gap.
#include <QSqlDatabase>
#include <QString>

#include <functional>

class TReservaChaves
{
public:
  // Reserves up to quantidade keys of tabela on the connection while this object lives; an inner
  // reservation of the same table and connection joins the outer one.
  TReservaChaves(const QSqlDatabase &conexao, const QString &tabela, int quantidade);
  ~TReservaChaves();
  TReservaChaves(const TReservaChaves &) = delete;
  TReservaChaves &operator=(const TReservaChaves &) = delete;

private:
  QString fChave;
  bool fDono = false;
};

// While this object lives, ProximaChave and ProximasChaves take the connection's keys from blocks
// kept for its server session from one operation to the next, so that sale after sale draws getId
// once a block instead of once a row. A table's block is drawn when it runs out and is dropped
// with the session (a reconnect, a close, another database): getId has already moved past every
// key of a block, so another station never gets one of them from getId. Sales and movements are
// numbered one at a time even so, in the order they were made. The tables written here take their
// keys from one sequence each, getId's and also that of every insert that leaves the key to the
// table (a screen, the terminals' orders, another program), so none of those takes a key a block
// still holds; a row written under a key of its own choosing still can, which InserirComChave
// survives. Nested objects join the outer one.
class TChavesDaSessao
{
public:
  explicit TChavesDaSessao(const QSqlDatabase &conexao);
  ~TChavesDaSessao();
  TChavesDaSessao(const TChavesDaSessao &) = delete;
  TChavesDaSessao &operator=(const TChavesDaSessao &) = delete;

private:
  QString fConexao;
};

// The next key of tabela: from the open reservation of the connection, else from the session's
// block while a TChavesDaSessao is open, else from getId.
qint64 ProximaChave(const QSqlDatabase &conexao, const QString &tabela);
// The next quantidade keys of tabela in ascending order: from the session's block while a
// TChavesDaSessao is open, else drawn by getId in one round trip (GetIds).
QList<qint64> ProximasChaves(const QSqlDatabase &conexao, const QString &tabela, int quantidade);

// Writes a row of tabela through inserir under chave, a key from the functions above. When the
// server refuses the row for another row already holding its primary key (a row written under a key
// of its own took it; inserir raises the ERecusaServidor of ExecutarPreparado), the session's
// block of tabela is given up and the row is written under a fresh key, at most four more times.
// Returns the key the row got.
qint64 InserirComChave(const QSqlDatabase &conexao, const QString &tabela, qint64 chave,
                       const std::function<void(qint64)> &inserir);
// The same for a statement that writes several rows at once under chaves: on a clash every key is
// drawn again. Returns the keys the rows got.
QList<qint64> InserirComChaves(const QSqlDatabase &conexao, const QString &tabela, QList<qint64> chaves,
                               const std::function<void(const QList<qint64> &)> &inserir);
