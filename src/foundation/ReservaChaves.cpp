#include "foundation/ReservaChaves.h"

#include "foundation/ConsultaSQL.h"
#include "core/Exceptions.h"
#include "platform/db/ComandosPreparados.h"

#include <QHash>
#include <QList>

namespace {

struct TReserva
{
  int Quantidade = 0;
  bool Tirada = false;
  QList<qint64> Chaves;
};

QHash<QString, TReserva> &Reservas()
{
  static QHash<QString, TReserva> h;
  return h;
}

QString ChaveReserva(const QSqlDatabase &conexao, const QString &tabela)
{
  return conexao.connectionName() + QChar(0x1f) + tabela;
}

// One key through the checked statement: a session found gone here is a lost connection too.
qint64 UmaChave(const QSqlDatabase &conexao, const QString &tabela)
{
  QSqlQuery q = ExecutarPreparado(conexao, QStringLiteral("SELECT getId(?)"), {tabela});
  if (!q.next() || q.value(0).isNull())
    throw EDatabaseError(QStringLiteral("getId não retornou valor."));
  const qint64 id = q.value(0).toLongLong();
  q.finish();
  return id;
}

} // namespace

TReservaChaves::TReservaChaves(const QSqlDatabase &conexao, const QString &tabela, int quantidade)
    : fChave(ChaveReserva(conexao, tabela))
{
  if (quantidade > 1 && !Reservas().contains(fChave)) {
    Reservas().insert(fChave, TReserva{quantidade, false, {}});
    fDono = true;
  }
}

TReservaChaves::~TReservaChaves()
{
  if (fDono)
    Reservas().remove(fChave);
}

qint64 ProximaChave(const QSqlDatabase &conexao, const QString &tabela)
{
  const auto r = Reservas().find(ChaveReserva(conexao, tabela));
  if (r == Reservas().end())
    return UmaChave(conexao, tabela);
  if (!r->Tirada) {
    r->Chaves = GetIds(conexao, tabela, r->Quantidade);
    r->Tirada = true;
  }
  return r->Chaves.isEmpty() ? UmaChave(conexao, tabela) : r->Chaves.takeFirst();
}
