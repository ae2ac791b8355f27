#include "qmc/ReservaFinalizacao.h"

#include "core/Exceptions.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"

#include <QCryptographicHash>
#include <QSqlQuery>

namespace qmc {

namespace {

// One name per database and sale (the server's locks are shared by every database it holds).
QString NomeReserva(const QSqlDatabase &conexao, int64_t idVenda)
{
  const QByteArray banco =
      QCryptographicHash::hash(conexao.databaseName().toUtf8(), QCryptographicHash::Md5).toHex().left(8);
  return QStringLiteral("vzfin") + QString::fromLatin1(banco) + QString::number(idVenda);
}

QVariant Venda(int64_t idVenda) { return QVariant::fromValue(qlonglong(idVenda)); }

// Another session holds the sale's closing claim.
bool ReservadaPorOutra(const QSqlDatabase &conexao, int64_t idVenda)
{
  QSqlQuery r = Consultar(conexao, QStringLiteral("SELECT COALESCE(IS_USED_LOCK(?) <> CONNECTION_ID(), 0)"),
                          {NomeReserva(conexao, idVenda)});
  return r.next() && r.value(0).toInt() == 1;
}

} // namespace

bool ReservarFinalizacao(const QSqlDatabase &conexao, int64_t idVenda)
{
  // The server counts the holds of one session: each claim taken is given back once.
  QSqlQuery q = Consultar(conexao, QStringLiteral("SELECT GET_LOCK(?, 0)"), {NomeReserva(conexao, idVenda)});
  return q.next() && q.value(0).toInt() == 1;
}

void LiberarFinalizacao(const QSqlDatabase &conexao, int64_t idVenda) noexcept
{
  if (idVenda <= 0)
    return;
  try {
    Consultar(conexao, QStringLiteral("DO RELEASE_LOCK(?)"), {NomeReserva(conexao, idVenda)});
  } catch (...) {
    // A session already gone took its locks with it.
  }
}

QString FinalizandoEmOutraEstacao(TTipoQmc tipo, const QString &descricao)
{
  switch (tipo) {
  case tpMesa: return QStringLiteral("A mesa ") + descricao + QStringLiteral(" está sendo finalizada em outra estação.");
  case tpCartao: return QStringLiteral("O cartão ") + descricao + QStringLiteral(" está sendo finalizado em outra estação.");
  case tpDelivery:
    return QStringLiteral("O delivery ") + descricao + QStringLiteral(" está sendo finalizado em outra estação.");
  default: return QStringLiteral("A venda ") + descricao + QStringLiteral(" está sendo finalizada em outra estação.");
  }
}

void ConferirFinalizacao(const QSqlDatabase &conexao, int64_t idVenda, bool travar)
{
  if (ReservadaPorOutra(conexao, idVenda))
    throw EParamError(FinalizandoEmOutraEstacao(tpSemTipo, QString::number(idVenda)));
  QSqlQuery q = Consultar(conexao,
                          QStringLiteral("SELECT status FROM vendas WHERE idVenda = ?")
                              + (travar ? QStringLiteral(" FOR UPDATE") : QString()),
                          {Venda(idVenda)});
  const QString status = q.next() ? q.value(0).toString() : QString();
  if (status == u"F" || status == u"C")
    throw EParamError(QStringLiteral("A venda %1 foi finalizada ou cancelada por outra estação.").arg(idVenda));
}

void ConferirAlteracaoPedido(const QSqlDatabase &conexao, const TQmcDto &pedido, int64_t idVenda, bool travar)
{
  if (idVenda <= 0)
    return;
  const auto recusar = [&] {
    if (ReservadaPorOutra(conexao, idVenda))
      throw EPedidoEmFinalizacao(FinalizandoEmOutraEstacao(pedido.Tipo(), pedido.Descricao()));
  };
  // Before any lock: a payment being committed there holds the sale's row, and this change never
  // waits for it.
  recusar();
  if (!travar)
    return;
  QSqlQuery q = Consultar(conexao, QStringLiteral("SELECT status FROM vendas WHERE idVenda = ? FOR UPDATE"),
                          {Venda(idVenda)});
  const QString status = q.next() ? q.value(0).toString() : QString();
  recusar();
  if (status == u"F" || status == u"C")
    throw EDatabaseError(QStringLiteral("A venda %1 foi finalizada ou cancelada por outra estação.").arg(idVenda));
}

} // namespace qmc
