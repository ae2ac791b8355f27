#pragma once
// The delivery actions of the occupation map without widgets: which checks each action runs
// (cash register, release password), the refusals by the order's state and delivery kind with
// their messages, and the operations that change a delivery in one unit of work (sending it out
// with a deliverer, the bill check or reopening, accepting or refusing a web order). The map's
// handlers call these and then open the dialog or reload; the deliverer choice of the map and of
// the closing screen finds a typed deliverer here.
#include "qmc/AcoesQmc.h"
#include "data/qmc/DtoQmc.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

namespace entregadelivery {

enum class TAcaoDelivery {
  Vender,
  Previa,
  Conferencia,
  Finalizar,
  Reimprimir,
  Transferir,
  CancelarItem,
  Cancelar,
  Aprovar,
  Rejeitar,
  Entregar,
  FecharDeliverys
};

acoesqmc::TRegraAcao RegraAcaoDelivery(TAcaoDelivery acao);

// The first refusal of the action for the delivery, in the order the checks run; empty when it
// may run.
QString RecusaAcaoDelivery(TAcaoDelivery acao, const TQmcDto &qmc);

struct TChecagemDelivery
{
  // The order when every check passed; null otherwise.
  std::shared_ptr<TQmcDto> Qmc;
  // Finalizar refused an order with nothing to pay: the map shows the orders afresh.
  bool Recarregar = false;
};

// Runs the checks in their order (register, password, the order, its state and kind); the first
// that fails ends them, a refusal shown under titulo with the information icon.
TChecagemDelivery ChecarAcaoDelivery(TAcaoDelivery acao, const QString &titulo, const acoesqmc::TChecagensAcao &checagens);

// Sends the order out with the deliverer, committed at its end: the sale is locked and read again,
// so an order another station sent out, reopened, finalised or cancelled since it was loaded is
// refused with the refusal of its present state (EPropertyError) and nothing is written. A
// deliverer who is not an employee and carrier raises EParamError "Selecione o Entregador.".
void EntregarDelivery(const QSqlDatabase &conexao, TQmcDto &qmc, int32_t idEntregador);

// The bill check of an eat-here or take-away order (state 1) with its pre-bill, or the reopening
// of an order pre-billed or out for delivery (states 5, 6); committed at its end, rolled back on
// any error.
void ConferirOuReabrirDelivery(const QSqlDatabase &conexao, TQmcDto &qmc);

// Accepts (aprovar) or refuses the waiting web order: the platform hears first; committed only
// when the operation answered true, otherwise nothing is kept.
bool DecidirDeliveryWeb(const QSqlDatabase &conexao, TQmcDto &qmc, bool aprovar);

// The lookup list of deliverers (employees that are carriers) with the list's search marks.
QString SqlEntregadores();

struct TEntregador
{
  int32_t Id = 0;
  QString Nome;
  // What the deliverer field shows: the id, " - " and the name.
  QString Texto() const { return QString::number(Id) + QStringLiteral(" - ") + Nome; }
};
// The deliverer with that id, read inside a read guard; none for 0 or an id of nobody who is both
// an employee and a carrier.
std::optional<TEntregador> BuscarEntregador(const QSqlDatabase &conexao, int32_t id);
// The number typed in the deliverer field ("12", or "12 - ZÉ" as the field shows a choice); 0
// when it holds none.
int32_t IdDigitado(const QString &texto);

} // namespace entregadelivery
