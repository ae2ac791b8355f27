#pragma once
// The rules of the table and card register that read the database.
#include <QSqlDatabase>
#include <cstdint>

namespace cadastroqmc {

// Another `qmc` row of type delivery exists: one whose key is neither the number being saved nor
// the key the edited row was read with (0: a new row). The read ends with the caller's unit of
// work or with a rollback.
bool OutroDeliveryCadastrado(const QSqlDatabase &conexao, int32_t idQmc, int32_t idOriginal);

} // namespace cadastroqmc
