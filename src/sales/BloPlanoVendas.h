#pragma once
// Sales plans (table `plano_vendas`): loads one plan into a plan object and writes a held plan as
// a new row. Nothing here commits or rolls back: the write runs in the caller's unit of work.
#include "data/qmc/DtoVenda.h"

#include <QSqlDatabase>
#include <cstdint>
#include <memory>

namespace vendas {

class TplanoVendasBlo
{
public:
  // Keeps the connection (not owned) and holds an empty plan.
  explicit TplanoVendasBlo(const QSqlDatabase &conector);

  // The held plan; shared, so that a sale that took it keeps it alive.
  const std::shared_ptr<uDtoVenda::TPlanoVendasDto> &Registro() const { return dto; }
  // Empties the held plan.
  void Clear();
  // Empties the held plan, then holds planoVenda, or a new empty plan when none is given.
  void NewPlanoVenda(std::shared_ptr<uDtoVenda::TPlanoVendasDto> planoVenda);
  // Loads plan id. Novo true: into a new object that only the caller holds, the held plan left as
  // it was; Novo false: into the held plan, emptied first. No row gives an empty plan (id 0).
  // Database errors propagate.
  std::shared_ptr<uDtoVenda::TPlanoVendasDto> SelectPlanoVenda(int32_t id, bool Novo);
  // Inserts the held plan as a new row with a new id (there is no update). On any error the
  // plan's id goes back to 0 and "TplanoVendasBlo.Gravar: Erro ao Gravar plano de venda." with the
  // cause is raised.
  void Gravar();

private:
  QSqlDatabase fConector;
  std::shared_ptr<uDtoVenda::TPlanoVendasDto> dto;
};

} // namespace vendas
