#pragma once
// The CF-e extracts on the station's receipt printer: the sale's, and the cancelled CF-e with its
// cancellation. Drawn as an image for the page printers (makers 2 and 6), as text and QR codes
// through the receipt-printer driver for the others; makers 0 and 3 print nothing.
#include "fiscal/sat/SatTipos.h"
#include "platform/fiscaldev/DocumentoCFe.h"

#include <QImage>
#include <QString>
#include <functional>

namespace sat {

// The page printer of the graphic extract (printer makers 2 and 6): the extract's image and the
// printer named in the receipt-printer section. The program installs the Qt one.
void DefinirImpressaoGraficaSat(std::function<void(const QImage &, const QString &)> imprimir);

class TExtratoSat
{
public:
  // The documents and print settings of the driver that prints.
  TExtratoSat(const cfe::TCFe &venda, const cfe::TCFe &cancelamento, const TConfigImpressao &impressao, bool carregarLogo);

  // Raises when the extract cannot be printed.
  void Imprimir(bool cancelamento) const;

private:
  const cfe::TCFe &fVenda;
  const cfe::TCFe &fCancelamento;
  const TConfigImpressao &fImpressao;
  bool fCarregarLogo;
};

} // namespace sat
