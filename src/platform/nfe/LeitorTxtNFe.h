#pragma once
// Reads one NF-e written in the public pipe-separated text layout 4.00 ("NOTA FISCAL|1|", then the
// records A, B, C, E, H/I and their taxes, W, X, Z ...) into the object model. Records this system
// does not keep (payments, pick-up places, fuel, ...) are passed over; a record that is known but
// malformed, a value that is not a number or a date, or a note without its key raises EParamError
// naming the line.
#include "platform/nfe/DocumentoNFe.h"

#include <QStringList>

namespace nfe {

TNFe LerTxtNFe(const QStringList &linhas);

// A number of the layout ("12.5", "-0.3333333333") at four decimals, nearest, ties to even; empty
// is zero. Raises EParamError for anything else.
Currency NumeroTxtNFe(const QString &texto);

} // namespace nfe
