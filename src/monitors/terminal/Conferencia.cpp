#include "monitors/terminal/Conferencia.h"

#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "monitors/terminal/MesaCartaoTerminal.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "data/qmc/ConsultaQmc.h"
#include "data/qmc/DtoQmc.h"

#include <QSqlQuery>

TConferencia::TConferencia(TVezMonitor &vez, QObject *owner) : QObject(owner), fVez(vez)
{
  fTimer.setInterval(1000);
  fTimer.setSingleShot(false);
  connect(&fTimer, &QTimer::timeout, this, &TConferencia::Tick);
}

void TConferencia::Iniciar()
{
  if (bExecutar)
    return;
  bExecutar = true;
  fTimer.start();
}

void TConferencia::Parar()
{
  bExecutar = false;
  fTimer.stop();
}

bool TConferencia::Conectar()
{
  try {
    if (fConector.isOpen()) {
      QSqlQuery ping(fConector);
      if (ping.exec(QStringLiteral("SELECT 1")))
        return true;
    }
    Reconectar(fConector);
    return fConector.isOpen();
  } catch (const std::exception &) {
    return false;
  }
}

void TConferencia::Tick()
{
  // A key of the terminal dialogue is being handled (its pauses let timers run): the pass waits
  // for the next tick.
  if (fVez.Ocupado)
    return;
  fTimer.stop();
  QString falha;
  {
    TGuardaVez vez(fVez);
    bBancoConectado = Conectar();
    if (bExecutar && bBancoConectado) {
      try {
        ImprimirConferencias();
      } catch (const std::exception &e) {
        falha = ExceptionMessage(e); // logged by the pass
      }
    }
    EncerrarLeitura(fConector);
  }
  if (bExecutar)
    fTimer.start();
  // No box waits for a click here: the terminals and the queue go on while the monitor sits in
  // the tray.
  if (!falha.isEmpty())
    emit Falhou(falha);
  if (fRecuperou) {
    fRecuperou = false;
    emit Recuperou();
  }
}

std::shared_ptr<TQmcDto> TConferencia::BuscarQmc(int32_t idQmc)
{
  QSqlQuery q = qmc::Consultar(fConector, QStringLiteral("SELECT tipo FROM qmc WHERE idQmc = ?"), {idQmc});
  if (!q.next())
    return nullptr;
  const auto tipo = TTipoQmc(q.value(0).toInt());
  q.finish();
  TQmcTerminal c = CarregarQmcTerminal(idQmc, tipo);
  fDonoQmc = c.Dono;
  return c.Qmc;
}

void TConferencia::ImprimirConferencias()
{
  QString codigo;
  try {
    TTransacao unidade(fConector);
    QList<int32_t> pedidos;
    {
      // The requests this pass takes: another monitor's pass holds its own until it commits or
      // rolls back, and neither prints what the other took.
      QSqlQuery q = qmc::Consultar(
          fConector, QStringLiteral("SELECT idQmc FROM impressao_conferencia ORDER BY idQmc FOR UPDATE SKIP LOCKED"));
      while (q.next())
        pedidos << q.value(0).toInt();
    }
    if (pedidos.isEmpty())
      return;
    TMesaCartaoBloTerminal blo;
    blo.SetConnector(fConector);
    for (const int32_t id : std::as_const(pedidos)) {
      // Read under the order's lock: a terminal's save or bill of this order waits for the pass.
      TravarEmConferenciaTerminal(fConector, id);
      const std::shared_ptr<TQmcDto> pedido = BuscarQmc(id);
      if (!pedido) {
        codigo.clear();
        GravarLogErro(QStringLiteral("Mesa/Cartao: ") + QString::number(id) + QStringLiteral(" Inexistente"));
      } else {
        codigo = pedido->Codigo();
        switch (pedido->Situacao()) {
        case sqConferencia:
          GravarLogErro(QStringLiteral("Mesa/Cartao: ") + codigo + QStringLiteral(" Conferida"));
          break;
        case sqOcupado:
          blo.SetQmc(pedido.get());
          blo.Conferencia();
          // Nobody answers questions at the monitor, and this pass holds uncommitted bill
          // checks: the optional fee goes on without asking.
          blo.ImpPreviaMesaCartao(false, true);
          break;
        default:
          GravarLogErro(QStringLiteral("Mesa/Cartao: ") + codigo + QStringLiteral(" Inexistente"));
          break;
        }
      }
      qmc::Consultar(fConector, QStringLiteral("DELETE FROM impressao_conferencia WHERE idQmc = ?"), {id});
    }
    fDonoQmc.reset();
    unidade.commit();
    if (fEmFalha) {
      fEmFalha = false;
      fRecuperou = true;
      GravarLogErro(QStringLiteral("Conferências impressas de novo: a falha anterior passou."));
    }
  } catch (const std::exception &e) {
    fDonoQmc.reset();
    EncerrarLeitura(fConector);
    const QString texto = QStringLiteral("Erro ao Emitir Conferencia da Mesa/Cartao: ") + codigo + u' ' +
                          ExceptionMessage(e);
    if (!fEmFalha)
      GravarLogErro(texto);
    fEmFalha = true;
    throw Exception(texto);
  }
}
