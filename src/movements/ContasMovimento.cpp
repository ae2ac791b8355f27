// Built outside the unity batches (see CMakeLists.txt): it includes the finance's origin codes.
#include "movements/ContasMovimento.h"

#include "finance/Estorno.h"

namespace movimentos {

bool CancelarContasMovimentacao(qint64 idMovimentacao, const QSqlDatabase &conexao)
{
  return CancelarContasOrigem(TTipoOrigem::toMovimentacao, false, idMovimentacao, conexao);
}

} // namespace movimentos
