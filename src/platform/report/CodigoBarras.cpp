#include "platform/report/CodigoBarras.h"

#include "core/Exceptions.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace {

struct ApagarSimbolo
{
  void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

TBarrasCodigo GerarCodigoBarras(TRelCodigoBarras tipo, const QString &dados)
{
  if (dados.isEmpty())
    throw Exception(QStringLiteral("Código de barras vazio."));
  std::unique_ptr<zint_symbol, ApagarSimbolo> s(ZBarcode_Create());
  if (!s)
    throw Exception(QStringLiteral("Sem memória para o código de barras."));
  s->symbology = tipo == TRelCodigoBarras::EAN13             ? BARCODE_EANX_CHK
                 : tipo == TRelCodigoBarras::Interleaved2of5 ? BARCODE_C25INTER
                                                             : BARCODE_CODE128;
  s->show_hrt = 0;
  s->input_mode = UNICODE_MODE;
  const QByteArray bytes = dados.toUtf8();
  if (tipo == TRelCodigoBarras::EAN13 && (bytes.size() != 13 || !std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return c >= '0' && c <= '9';
      })))
    throw Exception(QStringLiteral("Código de barras EAN-13 inválido: ") + dados);
  // The library would pad an odd count with a leading zero, which reads back as another number.
  if (tipo == TRelCodigoBarras::Interleaved2of5 &&
      (bytes.size() % 2 != 0 || !std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; })))
    throw Exception(QStringLiteral("Código de barras 2 de 5 intercalado inválido: ") + dados);
  const int r = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                  int(bytes.size()), 0);
  if (r >= ZINT_ERROR || !s->vector)
    throw Exception(QStringLiteral("Código de barras inválido: ") + dados + QStringLiteral(" (") +
                    QString::fromUtf8(s->errtxt) + u')');
  TBarrasCodigo out;
  double esquerda = 0, direita = 0, modulo = 0;
  for (auto *b = s->vector->rectangles; b; b = b->next) {
    const bool primeira = out.barras.empty();
    out.barras.emplace_back(b->x, 0, b->width, 1);
    esquerda = primeira ? b->x : std::min<double>(esquerda, b->x);
    direita = std::max<double>(direita, b->x + b->width);
    modulo = primeira ? b->width : std::min<double>(modulo, b->width);
  }
  if (out.barras.empty() || modulo <= 0)
    throw Exception(QStringLiteral("Código de barras inválido: ") + dados);
  // In modules from the first bar; every bar the full height (the area's), guard bars included.
  for (QRectF &b : out.barras)
    b = QRectF((b.x() - esquerda) / modulo, 0, b.width() / modulo, 1);
  out.largura = (direita - esquerda) / modulo;
  return out;
}
