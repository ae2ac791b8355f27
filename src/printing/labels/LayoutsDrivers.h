#pragma once
// The layout tables of the five label drivers: per layout, the elements in drawing order with the
// text and its cut, font, magnification and offsets from the top margin (vertical) and from H0
// (horizontal), in millimetres.
#include "printing/labels/LayoutEtiqueta.h"

// The layouts a driver draws; one entry per layout operation.
struct TLayoutsDriver
{
  TLayoutEtq Simples, Simples2Colunas, Simples3Colunas, FabricacaoSimples, FabricacaoSimples3Colunas, Roupa,
      Roupa3Colunas, Roupa3ColunasInvertida, FabricacaoRoupa3Colunas, FabricacaoRoupa3ColunasInvertida, Gondola,
      Oculos;
};

// One table per driver, made once.
namespace layoutsdrivers {
const TLayoutsDriver &ElginPPLA();
const TLayoutsDriver &ElginPPLB();
// Bematech and Zebra share their layouts but the three-column simple label.
const TLayoutsDriver &Bematech();
const TLayoutsDriver &ZebraPPLB();
const TLayoutsDriver &ArgoxPPLA();
} // namespace layoutsdrivers
