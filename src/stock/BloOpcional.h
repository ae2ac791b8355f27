#pragma once
// The option products linked to a product (table produtos_opcionais), as the product register edits them.
#include "data/qmc/DtoItem.h"

#include <QSqlDatabase>
#include <cstdint>
#include <memory>

namespace uBloOpcional {

class TOpcionalBlo
{
public:
  // An invalid connection raises EParamError "Informe um conector".
  explicit TOpcionalBlo(const QSqlDatabase &conexao);

  int64_t IdProduto() const { return fIdProduto; }
  void SetIdProduto(int64_t v) { fIdProduto = v; }

  // Every option product (tpOpcional "S", whatever its status) once, checked when linked.
  std::unique_ptr<TListaOpcionaisDto> GetOpcionais() const;
  // Replaces the product's links by the checked entries and commits; IdProduto 0 raises
  // EPropertyError "Informe a ID do produto".
  void SetOpcionais(const TListaOpcionaisDto &lista);

private:
  QSqlDatabase fConexao;
  int64_t fIdProduto = 0;
};

} // namespace uBloOpcional
