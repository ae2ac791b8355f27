#pragma once
// The QR code of the NFC-e (infNFeSupl): version 2.00 (on-line, and off-line contingency with the
// note's digest) and the former version 1.00, with the query addresses per UF in one table.
#include "platform/nfe/DocumentoNFe.h"

#include <QString>

namespace nfe {

// Query address (qrCode base) and key address (urlChave) of a UF and environment (1 production,
// 2 homologation); raises EParamError for a UF the table does not hold.
QString UrlQRCode(const QString &uf, int tpAmb);
QString UrlConsultaChave(const QString &uf, int tpAmb);

// The QR code text of a signed note. digestValue: the base-64 DigestValue of its signature (used by
// the off-line form and by version 1.00). idToken: the CSC id (leading zeros dropped in 2.00).
QString QRCodeNFCe(const TNFe &nfe, const QString &uf, const QString &idToken, const QString &csc,
                   const QString &digestValue, bool versao100 = false);

} // namespace nfe
