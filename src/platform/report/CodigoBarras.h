#pragma once
// One-dimensional barcodes drawn as bars, so a page keeps them sharp at any resolution.
#include <QRectF>
#include <QString>
#include <vector>

enum class TRelCodigoBarras {
  Code128, // the encoder chooses the code sets; readers give back the same text
  EAN13,   // 13 digits, the last one the check digit
  Interleaved2of5, // an even count of digits, no check character added (bank slips carry their own)
  Code128CA        // Code 128 in sets C and A only: digit pairs in C, any other character in A, as the
                   // auxiliary documents print the access key (a key may carry the letters of a CNPJ)
};

struct TBarrasCodigo
{
  // Bars in modules (the narrowest bar is 1 wide), from the left edge of the first bar.
  std::vector<QRectF> barras;
  double largura = 0;
};

// The bars of `dados` in the symbology; an exception with the reason when the text cannot be encoded
// (a letter in an EAN-13 or an interleaved 2 of 5, an odd count of digits, a wrong check digit, a
// lower-case letter in a Code 128 of sets C and A, an empty text).
TBarrasCodigo GerarCodigoBarras(TRelCodigoBarras tipo, const QString &dados);
