#pragma once
// Keys of one table drawn ahead for an operation that writes several of its rows, so that the rows
// cost one getId round trip together instead of one each. The block is drawn at the first key asked
// for; when it runs out, or when no reservation is open, each key comes from getId as before. Keys
// left over are never handed out again (getId has moved past them): they only leave a gap.
#include <QSqlDatabase>
#include <QString>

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

// The next key of tabela: from the open reservation of the connection, else from getId.
qint64 ProximaChave(const QSqlDatabase &conexao, const QString &tabela);
