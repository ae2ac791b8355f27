#pragma once
// The A4 DANFE of an NF-e and the print of a correction letter, laid out after the DANFE annex of
// the layout manual (issuer, DANFE box with the key's bar code, nature and protocol, recipient,
// instalments, tax totals, carrier, items, additional data), as reports of the report layer: the
// caller exports them to PDF or PNG or prints them.
#include "platform/nfe/DocumentoNFe.h"

#include <QImage>
#include <memory>

class TRelatorio;

namespace emissaonfe {

// cancelado: the note is printed with the cancellation mark across its header.
std::unique_ptr<TRelatorio> MontarDanfeA4(const nfe::TNFe &nfe, const nfe::TProtocolo &protocolo, bool cancelado,
                                          const QImage &logo = QImage());
// The correction letter with the note's key, parties and the corrected text.
std::unique_ptr<TRelatorio> MontarCCe(const nfe::TEvento &evento, const nfe::TNFe *nfe);

// "1.234,56" with the decimals given (pt-BR, whatever the station's locale).
QString MoedaDanfe(const Currency &v, int casas = 2);
// The key in groups of four digits.
QString ChaveFormatada(const QString &chave);

} // namespace emissaonfe
