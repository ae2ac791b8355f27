#pragma once
// The NFC-e page on a printer of the station driven as pages (the spooler receipt printers): the
// page is painted through QPrinter to the queue the station names. The window library installs it
// when it loads, unless another one is installed already.
#include "fiscal/nfe/DanfeNFCe.h"

namespace emissaonfe {

class TImpressoraPaginaQt final : public IImpressoraPaginaNFe
{
public:
  void Imprimir(const QString &impressora, const QSizeF &tamanhoMm, const std::function<void(QPainter &)> &pintar) override;
};

} // namespace emissaonfe
