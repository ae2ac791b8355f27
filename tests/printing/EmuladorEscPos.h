#pragma once
// A receipt printer of our own for the tests: reads the command bytes a driver sent, as the
// printer of the family would, back into lines with their type settings, barcodes, QR codes, logo,
// cuts and drawer pulses; draws the receipt into an image; reads QR codes back from an image.
#include "platform/devices/EscPosTags.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

struct TLinhaEmulada
{
  enum Tipo { Texto, CodigoBarras, QrCode, Logo };
  Tipo tipo = Texto;
  QString texto;       // the text, the barcode's data or the QR code's payload
  int alinhamento = 0; // 0 left, 1 centre, 2 right
  bool negrito = false, sublinhado = false, italico = false;
  bool larguraDupla = false, alturaDupla = false, estreita = false;
  int simbologia = 0;            // barcode: the command's kind number
  int moduloQr = 0, erroQr = 0;  // QR code: module size in dots, error level 0 (L) to 3 (H)
};

struct TFolhaEmulada
{
  QList<TLinhaEmulada> linhas;
  int cortes = 0;
  int gavetas = 0;
  int reinicios = 0;
  int pedidosStatus = 0;
  int codePage = -1;
  int espacoLinhas = -1;
  QString erro; // the first byte sequence the printer would not understand

  QStringList Textos() const;
};

class TEmuladorEscPos
{
public:
  explicit TEmuladorEscPos(TFamiliaEscPos familia) : fFamilia(familia) {}
  TFolhaEmulada Decodificar(const QByteArray &bytes) const;
  // 576 dots wide (80 mm paper), 12 dots a column, 48 columns.
  static QImage Desenhar(const TFolhaEmulada &folha);

private:
  TFamiliaEscPos fFamilia;
};

// The payloads of the QR codes found in the image.
QStringList LerQrCodes(const QImage &imagem);
