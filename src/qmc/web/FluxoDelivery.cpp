#include "qmc/web/FluxoDelivery.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/GerencialQmcApoio.h"
#include "qmc/QmcBlo.h"
#include "qmc/web/DeliveryManipulator.h"

#include <QSqlQuery>

namespace {

const QString kNaoDisponivelDelivery = QStringLiteral("O Delivery não está disponível para essa operação.");

QVariant IdVendaFluxoDelivery(const TQmcDto &qmc) { return QVariant::fromValue(qlonglong(qmc.IdVenda())); }

// The platform's kind and order id of the order; a delivery typed in here has kind -1.
void CanalFluxoDelivery(const TQmcDto &qmc, int &tipo, QString &id)
{
  tipo = -1;
  id.clear();
  if (const auto *d = dynamic_cast<const TDeliveryDto *>(&qmc)) {
    tipo = d->TpDeliveryWeb();
    id = d->CorrelationId();
  }
}

// Locks the sale's row and checks that it still waits for approval: a second station that
// approved or rejected it meanwhile is not reported to the platform twice.
void TravarPendenteFluxoDelivery(const QSqlDatabase &conexao, const TQmcDto &qmc)
{
  QSqlQuery q = qmc::Consultar(conexao, QStringLiteral("SELECT status FROM vendas WHERE idVenda = ? FOR UPDATE"),
                               {IdVendaFluxoDelivery(qmc)});
  if (!q.next() || q.value(0).toString() != u"P")
    throw EPropertyError(kNaoDisponivelDelivery);
}

// Reports the state; a refusal is shown under "Delivery Web" and answers false.
bool ReportarFluxoDelivery(const TQmcDto &qmc, TStatusOrder status)
{
  int tipo;
  QString id;
  CanalFluxoDelivery(qmc, tipo, id);
  const TReturnBoolean r = TDeliveryManipulator::ReportarStatus(tipo, id, status);
  if (r.HasError) {
    Mensagem(r.Mensage, QStringLiteral("Delivery Web"), MB_ICONERROR);
    return false;
  }
  return true;
}

void AtualizarVendaFluxoDelivery(const QSqlDatabase &conexao, const QString &sql, const QVariantList &valores)
{
  QSqlQuery q = qmc::Consultar(conexao, sql, valores);
  if (q.numRowsAffected() == 0)
    throw EDatabaseError(QStringLiteral("A venda do delivery não foi encontrada (alterada por outra estação)."));
}

// Approval and rejection of a pending order: the platform hears first and only its yes is
// written, to the sale and to the held kitchen tickets. An order with no sale needs no report.
bool DecidirPendenteFluxoDelivery(const QSqlDatabase &conexao, const TQmcDto &qmc, TStatusOrder status,
                                  const QString &sqlVenda, const QString &sqlCozinha)
{
  if (qmc.Tipo() == tpDelivery && qmc.Situacao() != sqPendente)
    throw EPropertyError(kNaoDisponivelDelivery);
  if (qmc.IdVenda() <= 0)
    return true;
  TravarPendenteFluxoDelivery(conexao, qmc);
  if (!ReportarFluxoDelivery(qmc, status))
    return false;
  AtualizarVendaFluxoDelivery(conexao, sqlVenda, {IdVendaFluxoDelivery(qmc)});
  qmc::Consultar(conexao, sqlCozinha, {IdVendaFluxoDelivery(qmc)});
  return true;
}

} // namespace

bool TFluxoDelivery::AprovarDelivery()
{
  bool resultado = false;
  qmc::Envolver(QStringLiteral("TQmcBlo.AprovarDelivery: "), [&] {
    fBlo.VerificarPropriedades();
    // The tickets held back at import go to the kitchen now.
    resultado = DecidirPendenteFluxoDelivery(fBlo.Conector(), *fBlo.Qmc(), soApproved,
                                             QStringLiteral("UPDATE vendas SET status = 'A' WHERE idVenda = ?"),
                                             QStringLiteral("UPDATE impressao_cozinhas SET status = 'A' WHERE idVenda = ?"));
  });
  return resultado;
}

bool TFluxoDelivery::RejeitarDelivery()
{
  bool resultado = false;
  qmc::Envolver(QStringLiteral("TQmcBlo.RejeitarDelivery: "), [&] {
    fBlo.VerificarPropriedades();
    // The kitchen never prints a rejected order.
    resultado = DecidirPendenteFluxoDelivery(fBlo.Conector(), *fBlo.Qmc(), soRefused,
                                             QStringLiteral("UPDATE vendas SET status = 'C' WHERE idVenda = ?"),
                                             QStringLiteral("DELETE FROM impressao_cozinhas WHERE idVenda = ?"));
  });
  return resultado;
}

bool TFluxoDelivery::Entregar()
{
  bool resultado = false;
  qmc::Envolver(QStringLiteral("TQmcBlo.Entregar: "), [&] {
    fBlo.VerificarPropriedades();
    const TQmcDto &pedido = *fBlo.Qmc();
    if (pedido.Tipo() == tpDelivery && pedido.Situacao() != sqOcupado)
      throw EPropertyError(kNaoDisponivelDelivery);
    if (pedido.IdVenda() > 0) {
      const int32_t entregador = pedido.Entregador().Idpessoa();
      AtualizarVendaFluxoDelivery(
          fBlo.Conector(), QStringLiteral("UPDATE vendas SET idEntregador = ?, status = 'E' WHERE idVenda = ?"),
          {entregador > 0 ? QVariant(entregador) : QVariant(QMetaType(QMetaType::Int)), IdVendaFluxoDelivery(pedido)});
      int tipo;
      QString id;
      CanalFluxoDelivery(pedido, tipo, id);
      // The order is out for delivery here whatever the platform answers.
      if (tipo >= 0)
        ReportarFluxoDelivery(pedido, soDispatch);
    }
    resultado = true;
  });
  return resultado;
}
