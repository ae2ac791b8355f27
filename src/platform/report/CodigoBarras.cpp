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

// Bar and space widths of the Code 128 symbol characters 0 to 106 (ISO/IEC 15417); 106 is the stop.
constexpr const char *kPadroes128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
constexpr int kCodigoC = 99, kCodigoA = 101, kInicioA = 103, kInicioC = 105, kParada = 106;

bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }

int DigitosAPartir(const QString &t, qsizetype i)
{
  int n = 0;
  while (i + n < t.size() && Digito(t.at(i + n)))
    ++n;
  return n;
}

// The symbol characters: set C for pairs of digits, set A (values 0 to 63: space to underscore)
// for the rest; back to C before a run of four digits or more, an odd run giving its first digit
// to A. Start, check character (modulo 103) and stop included.
std::vector<int> Codigos128CA(const QString &t)
{
  std::vector<int> c;
  bool emC = DigitosAPartir(t, 0) >= 2;
  c.push_back(emC ? kInicioC : kInicioA);
  for (qsizetype i = 0; i < t.size();) {
    const int digitos = DigitosAPartir(t, i);
    if (emC) {
      if (digitos >= 2) {
        c.push_back(t.at(i).digitValue() * 10 + t.at(i + 1).digitValue());
        i += 2;
        continue;
      }
      c.push_back(kCodigoA);
      emC = false;
    }
    if (digitos >= 4 && digitos % 2 == 0) {
      c.push_back(kCodigoC);
      emC = true;
      continue;
    }
    const char16_t u = t.at(i).unicode();
    if (u < 32 || u > 95)
      throw Exception(QStringLiteral("Código de barras Code 128 (conjuntos C e A) inválido: ") + t);
    c.push_back(int(u) - 32);
    ++i;
  }
  int soma = c.front();
  for (size_t k = 1; k < c.size(); ++k)
    soma += c[k] * int(k);
  c.push_back(soma % 103);
  c.push_back(kParada);
  return c;
}

TBarrasCodigo Barras128CA(const QString &dados)
{
  TBarrasCodigo out;
  double x = 0;
  for (const int codigo : Codigos128CA(dados)) {
    bool barra = true;
    for (const char *w = kPadroes128[codigo]; *w; ++w, barra = !barra) {
      const int largura = *w - '0';
      if (barra)
        out.barras.emplace_back(x, 0, largura, 1);
      x += largura;
    }
  }
  out.largura = x;
  return out;
}

} // namespace

TBarrasCodigo GerarCodigoBarras(TRelCodigoBarras tipo, const QString &dados)
{
  if (dados.isEmpty())
    throw Exception(QStringLiteral("Código de barras vazio."));
  // The library chooses set B for letters and cannot be told otherwise, so this one is drawn here.
  if (tipo == TRelCodigoBarras::Code128CA)
    return Barras128CA(dados);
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
