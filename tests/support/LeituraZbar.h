#pragma once
// Bar codes of one symbology that zbar finds on a rendered page, sorted. Header only: the test
// folders that read bar codes link libzbar themselves.
#include <QImage>
#include <QStringList>

#include <zbar.h>

inline QStringList LerCodigosZbar(const QImage &imagem, zbar::zbar_symbol_type_t simbologia)
{
  const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  QByteArray dados;
  for (int y = 0; y < cinza.height(); ++y)
    dados.append(reinterpret_cast<const char *>(cinza.constScanLine(y)), cinza.width());
  zbar::zbar_image_scanner_t *leitor = zbar::zbar_image_scanner_create();
  zbar::zbar_image_scanner_set_config(leitor, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(leitor, simbologia, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_t *img = zbar::zbar_image_create();
  zbar::zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(img, unsigned(cinza.width()), unsigned(cinza.height()));
  zbar::zbar_image_set_data(img, dados.constData(), unsigned(dados.size()), nullptr);
  zbar::zbar_scan_image(leitor, img);
  QStringList lidos;
  for (const zbar::zbar_symbol_t *s = zbar::zbar_image_first_symbol(img); s; s = zbar::zbar_symbol_next(s))
    lidos << QString::fromUtf8(zbar::zbar_symbol_get_data(s), int(zbar::zbar_symbol_get_data_length(s)));
  zbar::zbar_image_destroy(img);
  zbar::zbar_image_scanner_destroy(leitor);
  lidos.sort();
  return lidos;
}
