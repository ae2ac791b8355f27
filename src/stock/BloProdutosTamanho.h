#pragma once
// A product's prices per pizza size (table produtos_tamanho, one slice's price per row).
#include "stock/DtoProdutosTamanho.h"

#include <QSqlDatabase>
#include <cstdint>
#include <memory>

namespace uBloProdutosTamanho {

class TProdutosTamanhoBlo
{
public:
  // An invalid connection raises EParamError "Informe um conector".
  explicit TProdutosTamanhoBlo(const QSqlDatabase &conexao);

  int64_t IdProduto() const { return fIdProduto; }
  void SetIdProduto(int64_t v) { fIdProduto = v; }

  // Every size with this product's slice price, if any; the pizza price is slices times slice
  // price to 2 decimals.
  std::unique_ptr<uDtoProdutosTamanho::TListaProdutosTamanhoDto> GetTamanhos() const;
  // Replaces the product's rows by the checked entries (slice price = pizza price / slices to
  // 4 decimals) and commits; without a list only deletes and leaves the commit to the caller.
  // IdProduto 0 raises EPropertyError "Informe a ID do produto"; a checked size of 0 slices raises
  // and nothing is committed.
  void SetTamanhos(const uDtoProdutosTamanho::TListaProdutosTamanhoDto *lista);

private:
  QSqlDatabase fConexao;
  int64_t fIdProduto = 0;
};

} // namespace uBloProdutosTamanho
