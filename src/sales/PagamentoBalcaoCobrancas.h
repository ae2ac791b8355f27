#pragma once
// The payments a failed closing left with the sale (a fiscal document refused, a lost connection):
// POS and PIX payments, which the program cannot undo, and card approvals the card driver still
// holds unconfirmed. The next payment dialog of the same sale takes them over, shown as paid,
// instead of charging again; the closing that succeeds confirms the card approval it kept.
#include "core/Currency.h"
#include "data/DtoFormaPgto.h"

namespace vendas {

class TPagamentoBalcao;

// The received lines of anteriores put on the dialog's lines of the same payment type (an
// instalment on the next instalment row), read-only; the copies are kept by dono. What they add up
// to. Nothing when anteriores is null or is the dialog's own list; a received payment that finds
// no line raises.
Currency ManterCobrancasAnteriores(const TListaFormaPgto *anteriores, TPagamentoBalcao &pagamento,
                                   TLinhasFormaPgto &dono);

} // namespace vendas
