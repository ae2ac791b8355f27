#include "qmc/CadastroQmc.h"

#include "foundation/ErrosServidor.h"
#include "data/qmc/ConsultaQmc.h"

namespace cadastroqmc {

namespace {

// Two stations saving a delivery record at once: the second meets the key of the first.
[[maybe_unused]] const bool gDeliveryRepetidoRegistrado =
    (RegistrarTextoRepetido(QStringLiteral("IDX_Qmc4"), QStringLiteral("Só é permitido um cadastro de delivery.")), true);

} // namespace

bool OutroDeliveryCadastrado(const QSqlDatabase &conexao, int32_t idQmc, int32_t idOriginal)
{
  qmc::TLeitura leitura(conexao);
  QSqlQuery q = qmc::Consultar(conexao, QStringLiteral("SELECT 1 FROM qmc WHERE tipo = 3 AND idQmc <> ? AND idQmc <> ? LIMIT 1"),
                               {idQmc, idOriginal});
  return q.next();
}

} // namespace cadastroqmc
