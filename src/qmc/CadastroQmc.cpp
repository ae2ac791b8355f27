#include "qmc/CadastroQmc.h"

#include "data/qmc/ConsultaQmc.h"

namespace cadastroqmc {

bool OutroDeliveryCadastrado(const QSqlDatabase &conexao, int32_t idQmc, int32_t idOriginal)
{
  qmc::TLeitura leitura(conexao);
  QSqlQuery q = qmc::Consultar(conexao, QStringLiteral("SELECT 1 FROM qmc WHERE tipo = 3 AND idQmc <> ? AND idQmc <> ? LIMIT 1"),
                               {idQmc, idOriginal});
  return q.next();
}

} // namespace cadastroqmc
