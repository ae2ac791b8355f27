#pragma once
// The terminal monitor's variant of the table and card business object, and how it loads an order.
//
// The monitor has nobody at its screen: the couverts are added without asking (the minimum, the
// attached orders plus one, through the shared couvert rule), and an order is never closed into a
// sale from the monitor.
#include "qmc/QmcBlo.h"

#include <memory>

class TMesaCartaoBloTerminal : public TMesaCartaoBlo
{
public:
  // Installs the monitor's couvert rule for the process.
  TMesaCartaoBloTerminal();
  // The monitor never closes an order: nothing happens.
  void Finalizar() {}
};

// An order loaded for the monitor, with what keeps its links alive: the list it came from (its
// attached orders, for the couvert count) and the order it is attached to (whose situation
// decides whether items may still be added).
struct TQmcTerminal
{
  std::shared_ptr<TQmcDto> Qmc;
  std::shared_ptr<void> Dono;
};

// The order of that id and kind: tables and cards with their attached orders and their base;
// other kinds as the order loader gives them.
TQmcTerminal CarregarQmcTerminal(int32_t idQmc, TTipoQmc tipo);

// Whether the order, or the order it is attached to, is in bill check.
bool EmConferenciaTerminal(const TQmcDto &qmc);

// Takes the order's row for the unit of work under way (the row of the order it is attached to
// first) and tells whether the order, or that base, is in bill check now. Saves and bills of every
// terminal and monitor take these rows before they look, so what one of them committed is seen by
// the next, and no bill is printed while a save to its order is under way. Call it inside a unit.
bool TravarEmConferenciaTerminal(const QSqlDatabase &conexao, int32_t idQmc);
