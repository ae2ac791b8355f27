#include "fiscal/nfe/DanfeNFCe.h"

#include "fiscal/nfe/DanfeA4.h"
#include "foundation/Exceptions.h"
#include "foundation/Texto.h"
#include "printing/MiniImpressora.h"

#include <QHash>
#include <QRegularExpression>
#include <zint.h>

namespace emissaonfe {

namespace {

constexpr int kColunas = 48;

std::unique_ptr<IImpressoraPaginaNFe> &ImpressoraInstalada()
{
  static std::unique_ptr<IImpressoraPaginaNFe> i;
  return i;
}

// Text on the left and on the right of one 48-column line.
QString LadoALado(const QString &esquerda, const QString &direita)
{
  const int espaco = kColunas - int(esquerda.size()) - int(direita.size());
  if (espaco < 1)
    return esquerda.left(kColunas - int(direita.size()) - 1) + u' ' + direita;
  return esquerda + QString(espaco, u' ') + direita;
}

QString Centro(const QString &texto)
{
  return CentralizarTexto(texto.left(kColunas), QStringLiteral(" "), kColunas, false);
}

QString NomePagamento(const QString &tPag)
{
  static const QHash<QString, QString> nomes = {
      {"01", "Dinheiro"},          {"02", "Cheque"},           {"03", "Cartão de Crédito"}, {"04", "Cartão de Débito"},
      {"05", "Crédito Loja"},      {"10", "Vale Alimentação"}, {"11", "Vale Refeição"},     {"12", "Vale Presente"},
      {"13", "Vale Combustível"},  {"14", "Duplicata Mercantil"}, {"15", "Boleto Bancário"}, {"16", "Depósito Bancário"},
      {"17", "Pagamento Instantâneo (PIX)"}, {"18", "Transferência bancária"}, {"19", "Programa de fidelidade"},
      {"90", "Sem pagamento"},     {"99", "Outros"}};
  return nomes.value(tPag, QStringLiteral("Outros"));
}

struct ApagarSimboloQr
{
  void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

void InstalarImpressoraPaginaNFe(std::unique_ptr<IImpressoraPaginaNFe> impressora)
{
  ImpressoraInstalada() = std::move(impressora);
}

IImpressoraPaginaNFe *ImpressoraPaginaNFe()
{
  return ImpressoraInstalada().get();
}

TLinhasNFCe LinhasDanfeNFCe(const nfe::TNFe &n, const nfe::TProtocolo &protocolo, bool cancelado)
{
  TLinhasNFCe l;
  QStringList &a = l.antesQr;
  const nfe::TEmit &e = n.emitente;
  a << Centro(e.xFant.isEmpty() ? e.xNome : e.xFant);
  a << Centro(QStringLiteral("CNPJ: ") + e.CNPJ + QStringLiteral(" IE: ") + e.IE);
  a << Centro(e.enderEmit.xLgr + u", " + e.enderEmit.nro + u" " + e.enderEmit.xBairro);
  a << Centro(e.enderEmit.xMun + u" - " + e.enderEmit.UF);
  a << QString(kColunas, u'-');
  a << Centro(QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota"));
  a << Centro(QStringLiteral("Fiscal de Consumidor Eletrônica"));
  if (cancelado)
    a << Centro(QStringLiteral("*** NFC-e CANCELADA ***"));
  if (n.ide.tpAmb == 2)
    a << Centro(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")) << Centro(QStringLiteral("SEM VALOR FISCAL"));
  a << QString(kColunas, u'-');
  a << QStringLiteral("#   CÓDIGO  DESCRIÇÃO  QTDE UN  VL UN  VL TOTAL");
  for (const nfe::TDet &d : n.det) {
    a << QString(QString::number(d.nItem).rightJustified(3, u'0') + u' ' + d.prod.cProd + u' ' + d.prod.xProd).left(kColunas);
    a << LadoALado(QStringLiteral("    ") + MoedaDanfe(d.prod.qCom, 3) + u' ' + d.prod.uCom + QStringLiteral(" x ") +
                       MoedaDanfe(d.prod.vUnCom),
                   MoedaDanfe(d.prod.vProd));
  }
  a << QString(kColunas, u'-');
  a << LadoALado(QStringLiteral("QTD. TOTAL DE ITENS"), QString::number(n.det.size()));
  a << LadoALado(QStringLiteral("VALOR TOTAL R$"), MoedaDanfe(n.total.vProd));
  if (!n.total.vDesc.IsZero())
    a << LadoALado(QStringLiteral("DESCONTOS R$"), MoedaDanfe(n.total.vDesc));
  if (!n.total.vOutro.IsZero())
    a << LadoALado(QStringLiteral("ACRÉSCIMOS R$"), MoedaDanfe(n.total.vOutro));
  a << LadoALado(QStringLiteral("VALOR A PAGAR R$"), MoedaDanfe(n.total.vNF));
  a << LadoALado(QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("VALOR PAGO R$"));
  for (const nfe::TDetPag &p : n.pag.detPag)
    a << LadoALado(NomePagamento(p.tPag), MoedaDanfe(p.vPag));
  if (n.pag.vTroco)
    a << LadoALado(QStringLiteral("Troco R$"), MoedaDanfe(*n.pag.vTroco));
  a << QString(kColunas, u'-');
  a << Centro(QStringLiteral("Consulte pela Chave de Acesso em"));
  a << Centro(n.urlChave);
  a << Centro(ChaveFormatada(n.Chave()).left(kColunas));
  a << QString(kColunas, u'-');
  if (n.dest && !(n.dest->CNPJ.isEmpty() && n.dest->CPF.isEmpty()))
    a << Centro(QStringLiteral("CONSUMIDOR - ") + (n.dest->CNPJ.isEmpty() ? QStringLiteral("CPF ") + n.dest->CPF
                                                                            : QStringLiteral("CNPJ ") + n.dest->CNPJ));
  else
    a << Centro(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));
  a << Centro(QStringLiteral("NFC-e nº ") + QString::number(n.ide.nNF).rightJustified(9, u'0') + QStringLiteral(" Série ") +
              QString::number(n.ide.serie).rightJustified(3, u'0') + u' ' +
              n.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
  if (!protocolo.nProt.isEmpty()) {
    a << Centro(QStringLiteral("Protocolo de autorização: ") + protocolo.nProt);
    a << Centro(QStringLiteral("Data de autorização: ") + protocolo.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
  }
  QStringList &d = l.depoisQr;
  QString info = n.infAdic.infCpl;
  for (const QString &linha : info.split(QRegularExpression(QStringLiteral("[;\r\n]")), Qt::SkipEmptyParts))
    d << linha.trimmed().left(kColunas);
  return l;
}

void ImprimirDanfeNFCeEscPos(AMiniImpressora &imp, const nfe::TNFe &n, const nfe::TProtocolo &protocolo, bool cancelado,
                             int linhasEntreCupons)
{
  const TLinhasNFCe l = LinhasDanfeNFCe(n, protocolo, cancelado);
  TFonteMiniImpressora negrito;
  negrito.Negrito = true;
  negrito.Alinhamento = TAlinhamento::Centralizado;
  for (int i = 0; i < l.antesQr.size(); ++i)
    imp.AddTexto(l.antesQr[i], i == 0 ? &negrito : nullptr);
  if (!n.qrCode.isEmpty())
    imp.AddCodigoBarras(n.qrCode, TCodigoBarras::qrCode);
  for (const QString &s : l.depoisQr)
    imp.AddTexto(s);
  for (int i = 0; i < linhasEntreCupons; ++i)
    imp.AddTexto(QStringLiteral(" "));
  // The driver cuts the paper after the buffer.
  imp.Imprimir(true);
}

QImage ImagemQRCodeNFe(const QString &texto)
{
  if (texto.isEmpty())
    return QImage();
  std::unique_ptr<zint_symbol, ApagarSimboloQr> s(ZBarcode_Create());
  if (!s)
    throw Exception(QStringLiteral("Sem memória para o QR Code."));
  s->symbology = BARCODE_QRCODE;
  s->input_mode = UNICODE_MODE;
  s->option_1 = 2; // error correction M
  s->scale = 0.5f;
  const QByteArray bytes = texto.toUtf8();
  const int r = ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                           int(bytes.size()), 0);
  if (r >= ZINT_ERROR || !s->bitmap)
    throw Exception(QStringLiteral("QR Code inválido: ") + QString::fromUtf8(s->errtxt));
  QImage img(s->bitmap_width, s->bitmap_height, QImage::Format_RGB32);
  for (int y = 0; y < s->bitmap_height; ++y)
    for (int x = 0; x < s->bitmap_width; ++x) {
      const unsigned char *px = s->bitmap + (y * s->bitmap_width + x) * 3;
      img.setPixel(x, y, qRgb(px[0], px[1], px[2]));
    }
  return img;
}

namespace {
constexpr double kLinhaMm = 3.4;
constexpr double kQrMm = 38;
} // namespace

QSizeF TamanhoDanfeNFCe(const nfe::TNFe &n, const nfe::TProtocolo &protocolo, bool cancelado)
{
  const TLinhasNFCe l = LinhasDanfeNFCe(n, protocolo, cancelado);
  return QSizeF(80, 8 + (l.antesQr.size() + l.depoisQr.size()) * kLinhaMm + (n.qrCode.isEmpty() ? 0 : kQrMm + 4) + 22);
}

void PintarDanfeNFCe(QPainter &p, const nfe::TNFe &n, const nfe::TProtocolo &protocolo, bool cancelado, const QImage &logo)
{
  const TLinhasNFCe l = LinhasDanfeNFCe(n, protocolo, cancelado);
  p.save();
  p.fillRect(QRectF(QPointF(0, 0), TamanhoDanfeNFCe(n, protocolo, cancelado)), Qt::white);
  double y = 4;
  if (!logo.isNull()) {
    p.drawImage(QRectF(30, y, 20, 20), logo);
    y += 22;
  }
  // Texts are drawn at half scale: a font of whole half-millimetres fits 48 columns in 76 mm.
  QFont fonte(QStringLiteral("DejaVu Sans Mono"));
  fonte.setStyleHint(QFont::TypeWriter);
  fonte.setPixelSize(5);
  p.setPen(Qt::black);
  auto linha = [&](const QString &s) {
    p.save();
    p.scale(0.5, 0.5);
    p.setFont(fonte);
    p.drawText(QRectF(4, y * 2, 152, kLinhaMm * 2), Qt::AlignLeft | Qt::AlignVCenter, s);
    p.restore();
    y += kLinhaMm;
  };
  for (const QString &s : l.antesQr)
    linha(s);
  if (!n.qrCode.isEmpty()) {
    const QImage qr = ImagemQRCodeNFe(n.qrCode);
    p.drawImage(QRectF(40 - kQrMm / 2, y + 2, kQrMm, kQrMm), qr);
    y += kQrMm + 4;
  }
  for (const QString &s : l.depoisQr)
    linha(s);
  p.restore();
}

} // namespace emissaonfe
