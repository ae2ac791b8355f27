#pragma once
// The claim a station holds on an order's sale from its closing until the counter sale leaves that
// sale: a lock of the server's own tied to the station's session, so that two stations never take
// payment for one order, and a station that goes away (or loses its session) leaves no claim
// behind. It outlives commits and rollbacks, so no transaction stays open while the operator pays.
#include "data/qmc/DtoQmc.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace qmc {

// Takes a claim on the sale; true when this session holds it now (a session that already held it
// holds it once more: the closing and the counter sale each give back their own), false when
// another station holds it.
bool ReservarFinalizacao(const QSqlDatabase &conexao, int64_t idVenda);
// Gives one claim back (nothing when this session holds none). Never throws.
void LiberarFinalizacao(const QSqlDatabase &conexao, int64_t idVenda) noexcept;

// "A mesa 5 está sendo finalizada em outra estação." and its card, delivery and sale forms.
QString FinalizandoEmOutraEstacao(TTipoQmc tipo, const QString &descricao);

// Before the counter sale takes payment for an order's sale, and again inside the unit that
// finishes it (travar: the sale's row stays locked until that unit ends, so a station finishing it
// at the same moment is waited for and then seen): refuses with EParamError when another station
// holds the claim, or when the sale is already finished or cancelled.
void ConferirFinalizacao(const QSqlDatabase &conexao, int64_t idVenda, bool travar);

// Every change to an order's sale (items sold, moved, cancelled or returned, orders attached or
// separated, the bill check) asks here first, inside the unit that makes it. Refused at once, with
// EPedidoEmFinalizacao in the map's words for the order, while another station holds the sale's
// closing claim. With travar the sale's row is then locked until the unit ends and the claim looked
// at once more: a station that took the claim in between either waits for this change before it
// reads the order, or this change is refused here. A sale finished or cancelled meanwhile is
// refused too (EDatabaseError, as a write that finds no open sale). No sale (idVenda <= 0): nothing
// to guard.
void ConferirAlteracaoPedido(const QSqlDatabase &conexao, const TQmcDto &pedido, int64_t idVenda, bool travar = true);

} // namespace qmc
