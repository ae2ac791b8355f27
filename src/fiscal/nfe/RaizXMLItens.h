#pragma once
// The items of the NF-e builder: product data, import declaration, vehicle and fuel detail,
// approximate taxes and the tax groups, copied from the taxes stored with the movement's items.
#include "fiscal/nfe/RaizXMLApoio.h"
#include "platform/nfe/DocumentoNFe.h"

namespace emissaonfe {

class TItensRaizXML
{
public:
  // The rows read for the build; the values of each item written are appended to its ValoresItens.
  explicit TItensRaizXML(raiz::TDadosRaiz &dados);

  // One det per item with a price, numbered in order; the items' approximate taxes are added to
  // somas. An item without CFOP raises.
  void Gerar(nfe::TNFe &n, raiz::TSomasTributos &somas);

private:
  raiz::TDadosRaiz &fDados;
};

} // namespace emissaonfe
