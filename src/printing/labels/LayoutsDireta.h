#pragma once
// The layout tables of direct printing, one per printer language: per layout, the elements in
// drawing order with the text and its cut, font, magnification and position. "+n" offsets count
// from the top margin; the PPLA one-column and simple layouts count from the height less the top
// margin (VA - n).
#include "printing/labels/ImpressoraEtiqueta.h"
#include "printing/labels/LayoutEtiqueta.h"

// The layouts of one language.
struct TLayoutsDireta
{
  TLayoutEtq Simples, Simples2Colunas, Simples3Colunas, FabricacaoSimples, FabricacaoSimples3Colunas, Roupa,
      Roupa3Colunas, Roupa3ColunasInvertida, FabricacaoRoupa3Colunas, FabricacaoRoupa3ColunasInvertida;
};
const TLayoutsDireta &LayoutsDireta(TEtqModelo linguagem);
