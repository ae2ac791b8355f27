#pragma once
// The CF-e extract: its 48-column lines (sale or cancellation), and the graphic extract drawn as
// an image for printers driven as pages.
#include "platform/fiscaldev/DocumentoCFe.h"

#include <QImage>
#include <QStringList>

namespace cfe {

// cabecalho: the company's lines at the top; umaLinha: each item on a single line.
QStringList LinhasExtratoCFe(const TCFe &cfe, const QStringList &cabecalho, bool umaLinha);
// The cancellation extract in its two parts, each ending on paper with its QR code: the cancelled
// CF-e (its extract number, buyer, total, device, moment and key) and the cancellation CF-e
// (device, moment and key).
struct TExtratoCancelamento
{
  QStringList cancelado, cancelamento;
  QString qrCancelado, qrCancelamento;
};
TExtratoCancelamento ExtratoCancelamento(const TCFe &canc, const QStringList &cabecalho);
// Both parts' lines, for the drawn extract.
QStringList LinhasExtratoCancelamento(const TCFe &canc, const QStringList &cabecalho);
// Lines of at most largura characters for a receipt, broken at spaces; a word wider than the line
// (an address) is broken after its last "/" or "." that fits, so nothing of the text is lost.
QStringList QuebrarTexto(const QString &texto, int largura);
// The name of a fiscal means of payment ("01" is "Dinheiro"); "Outros" for a code not in the table.
QString NomeMeioPagamento(const QString &codigo);
// The access key in groups of four digits.
QString ChaveFormatadaCFe(const QString &id);
// The text of the extract's QR code: key, date and time, total, buyer, signature.
QString TextoQRCodeCFe(const TCFe &cfe);
// The lines drawn in a fixed-pitch font on a white page width pixels wide.
QImage ImagemExtratoCFe(const QStringList &linhas, int largura = 550, const QImage &logo = QImage());

} // namespace cfe
