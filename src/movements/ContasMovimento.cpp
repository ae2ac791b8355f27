/*
 * Cancels a movement's accounts by handing its id to the finance code's origin-based cancellation.
 */
#include "movements/ContasMovimento.h"

#include "finance/Estorno.h"

namespace movimentos {

bool CancelarContasMovimentacao(qint64 idMovimentacao, const QSqlDatabase &conexao)
{
  return CancelarContasOrigem(financeiro::TTipoOrigem::toMovimentacao, false, idMovimentacao, conexao);
}

} // namespace movimentos
