/*
 * Narrows the shared zbar reader to Code 128 symbols only.
 */
#include "documentos/ApoioDocumentos.h"

#include "support/LeituraZbar.h"

QStringList LerCode128(const QImage &imagem) { return LerCodigosZbar(imagem, zbar::ZBAR_CODE128); }
