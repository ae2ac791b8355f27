#pragma once
// Whether a sale would take a product below zero stock: against each product's single stock
// figure, or, with several stock places, against the stock of the item's place (its maintained
// place total less what compositions took there). Reads only; every value is bound.
#include "core/Retornos.h"

#include <QString>

namespace vendas {

class TValoresVenda;

class TEstoqueVenda
{
public:
  explicit TEstoqueVenda(const TValoresVenda &venda) : fVenda(venda) {}

  // Whether the sale fits the stock; true at once when the negative-stock block is off.
  TReturnBoolean VerificarEstoque() const;
  // The per-place stock statement for that many bound product ids.
  static QString SqlEstoquePorLocal(int produtos);

private:
  TReturnBoolean VerificarEstoqueGeral() const;
  TReturnBoolean VerificarEstoquePorLocal() const;

  const TValoresVenda &fVenda;
};

} // namespace vendas
