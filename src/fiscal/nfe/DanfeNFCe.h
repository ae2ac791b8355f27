#pragma once
// The DANFE of an NFC-e, laid out after the DANFE NFC-e annex of the layout manual: issuer, items,
// totals and payments, the query address and key, the consumer, the number and protocol, the QR
// code and the approximate taxes. Printed on a receipt printer through its driver (48 columns and
// the printer's own QR code) or painted as a page for printers driven through a page spooler.
#include "platform/nfe/DocumentoNFe.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>

class AMiniImpressora;

namespace emissaonfe {

// The 48-column lines above the QR code and below it.
struct TLinhasNFCe
{
  QStringList antesQr, depoisQr;
};
TLinhasNFCe LinhasDanfeNFCe(const nfe::TNFe &nfe, const nfe::TProtocolo &protocolo, bool cancelado);

// Prints on the receipt printer: the lines, the QR code and linhasEntreCupons blank lines (the
// driver cuts after them).
// Printer errors raise.
void ImprimirDanfeNFCeEscPos(AMiniImpressora &impressora, const nfe::TNFe &nfe, const nfe::TProtocolo &protocolo,
                             bool cancelado, int linhasEntreCupons);

// The page (80 mm wide) in millimetres, and its painting on a painter whose unit is the millimetre.
QSizeF TamanhoDanfeNFCe(const nfe::TNFe &nfe, const nfe::TProtocolo &protocolo, bool cancelado);
void PintarDanfeNFCe(QPainter &p, const nfe::TNFe &nfe, const nfe::TProtocolo &protocolo, bool cancelado,
                     const QImage &logo = QImage());

// The QR code as a black-and-white image, one pixel a module (none for an empty text).
QImage ImagemQRCodeNFe(const QString &texto);

// Page printers named by the station (spooler receipt printers): the program installs the Qt one;
// tests install a recorder. pintar paints the page in millimetres.
class IImpressoraPaginaNFe
{
public:
  virtual ~IImpressoraPaginaNFe() = default;
  // Raises when the printer cannot print.
  virtual void Imprimir(const QString &impressora, const QSizeF &tamanhoMm, const std::function<void(QPainter &)> &pintar) = 0;
};
void InstalarImpressoraPaginaNFe(std::unique_ptr<IImpressoraPaginaNFe> impressora);
// Null when none is installed.
IImpressoraPaginaNFe *ImpressoraPaginaNFe();

} // namespace emissaonfe
