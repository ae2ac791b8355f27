#pragma once
// The choice of the NF-e emitter by setting NFe/EmissorNFe. Every user of the emitter reaches it
// through EmissorNFe.h, which includes this header.
class QSqlDatabase;

namespace emissaonfe {

class TEmissorNFe;
enum class TTipoVendaXML;
enum class TTipoOperacao;

class TEmissorNFeFactory
{
public:
  // The emitter of setting NFe/EmissorNFe (default 1), or none: an unknown value gives none without
  // a message; a failed check is shown in a box "Emissor NFe" and gives none.
  static TEmissorNFe *GetEmissorNFe(TTipoVendaXML TipoVenda, const QSqlDatabase &Conector, TTipoOperacao TipoOperacao);
};

} // namespace emissaonfe
