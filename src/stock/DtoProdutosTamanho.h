#pragma once
// A product's price in one pizza size, as the product register edits it: the whole pizza's price
// and one slice's, and whether the product is sold in that size.
#include "data/ListaObjetos.h"
#include "data/Propriedade.h"
#include "core/Currency.h"

#include <QString>
#include <cstdint>

namespace uDtoProdutosTamanho {

class TProdutosTamanhoDto
{
  VZ_PROPRIEDADE(int64_t, IdProduto, 0)
  VZ_PROPRIEDADE(int32_t, IdTamanho, 0)
  // The size's name.
  VZ_PROPRIEDADE(QString, Nome, {})
  VZ_PROPRIEDADE(int32_t, QtdeFatias, 0)
  // The whole pizza.
  VZ_PROPRIEDADE(Currency, ValorPizza, {})
  // One slice (the stored value).
  VZ_PROPRIEDADE(Currency, ValorFatia, {})
  // The product is sold in this size.
  VZ_PROPRIEDADE(bool, Checked, false)
};

class TListaProdutosTamanhoDto : public TListaObjetos<TProdutosTamanhoDto>
{
};

} // namespace uDtoProdutosTamanho
