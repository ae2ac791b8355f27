#include "fiscal/nfe/DanfeNFCe.h"

#include "fiscal/nfe/DanfeA4.h"
#include "core/Exceptions.h"
#include "core/Texto.h"
#include "platform/fiscaldev/ExtratoCFe.h"
#include "printing/MiniImpressora.h"

#include <QRegularExpression>
#include <zint.h>

namespace emissaonfe {

namespace {

constexpr int kColunasNFCe = 48;

std::unique_ptr<IImpressoraPaginaNFe> &ImpressoraInstalada()
{
  static std::unique_ptr<IImpressoraPaginaNFe> i;
  return i;
}

// Text on the left and on the right of one 48-column line.
QString LadoALadoNFCe(const QString &esquerda, const QString &direita)
{
  const int espaco = kColunasNFCe - int(esquerda.size()) - int(direita.size());
  if (espaco < 1)
    return esquerda.left(kColunasNFCe - int(direita.size()) - 1) + u' ' + direita;
  return esquerda + QString(espaco, u' ') + direita;
}

QString CentroNFCe(const QString &texto)
{
  return CentralizarTexto(texto.left(kColunasNFCe), QStringLiteral(" "), kColunasNFCe, false);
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
  a << CentroNFCe(e.xFant.isEmpty() ? e.xNome : e.xFant);
  a << CentroNFCe(QStringLiteral("CNPJ: ") + e.CNPJ + QStringLiteral(" IE: ") + e.IE);
  a << CentroNFCe(e.enderEmit.xLgr + u", " + e.enderEmit.nro + u" " + e.enderEmit.xBairro);
  a << CentroNFCe(e.enderEmit.xMun + u" - " + e.enderEmit.UF);
  a << QString(kColunasNFCe, u'-');
  a << CentroNFCe(QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota"));
  a << CentroNFCe(QStringLiteral("Fiscal de Consumidor Eletrônica"));
  if (cancelado)
    a << CentroNFCe(QStringLiteral("*** NFC-e CANCELADA ***"));
  if (n.ide.tpAmb == 2)
    a << CentroNFCe(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")) << CentroNFCe(QStringLiteral("SEM VALOR FISCAL"));
  a << QString(kColunasNFCe, u'-');
  a << QStringLiteral("#   CÓDIGO  DESCRIÇÃO  QTDE UN  VL UN  VL TOTAL");
  for (const nfe::TDet &d : n.det) {
    a << QString(QString::number(d.nItem).rightJustified(3, u'0') + u' ' + d.prod.cProd + u' ' + d.prod.xProd).left(kColunasNFCe);
    a << LadoALadoNFCe(QStringLiteral("    ") + MoedaDanfe(d.prod.qCom, 3) + u' ' + d.prod.uCom + QStringLiteral(" x ") +
                       MoedaDanfe(d.prod.vUnCom),
                   MoedaDanfe(d.prod.vProd));
  }
  a << QString(kColunasNFCe, u'-');
  a << LadoALadoNFCe(QStringLiteral("QTD. TOTAL DE ITENS"), QString::number(n.det.size()));
  a << LadoALadoNFCe(QStringLiteral("VALOR TOTAL R$"), MoedaDanfe(n.total.vProd));
  if (!n.total.vDesc.IsZero())
    a << LadoALadoNFCe(QStringLiteral("DESCONTOS R$"), MoedaDanfe(n.total.vDesc));
  if (!n.total.vOutro.IsZero())
    a << LadoALadoNFCe(QStringLiteral("ACRÉSCIMOS R$"), MoedaDanfe(n.total.vOutro));
  a << LadoALadoNFCe(QStringLiteral("VALOR A PAGAR R$"), MoedaDanfe(n.total.vNF));
  a << LadoALadoNFCe(QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("VALOR PAGO R$"));
  for (const nfe::TDetPag &p : n.pag.detPag)
    a << LadoALadoNFCe(cfe::NomeMeioPagamento(p.tPag), MoedaDanfe(p.vPag));
  if (n.pag.vTroco)
    a << LadoALadoNFCe(QStringLiteral("Troco R$"), MoedaDanfe(*n.pag.vTroco));
  a << QString(kColunasNFCe, u'-');
  a << CentroNFCe(QStringLiteral("Consulte pela Chave de Acesso em"));
  for (const QString &linha : cfe::QuebrarTexto(n.urlChave, kColunasNFCe) + cfe::QuebrarTexto(ChaveFormatada(n.Chave()), kColunasNFCe))
    a << CentroNFCe(linha);
  a << QString(kColunasNFCe, u'-');
  if (n.dest && !(n.dest->CNPJ.isEmpty() && n.dest->CPF.isEmpty()))
    a << CentroNFCe(QStringLiteral("CONSUMIDOR - ") + (n.dest->CNPJ.isEmpty() ? QStringLiteral("CPF ") + n.dest->CPF
                                                                            : QStringLiteral("CNPJ ") + n.dest->CNPJ));
  else
    a << CentroNFCe(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));
  a << CentroNFCe(QStringLiteral("NFC-e nº ") + QString::number(n.ide.nNF).rightJustified(9, u'0') + QStringLiteral(" Série ") +
              QString::number(n.ide.serie).rightJustified(3, u'0') + u' ' +
              n.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
  if (n.ide.tpEmis == 9)
    a << CentroNFCe(QStringLiteral("EMITIDA EM CONTINGÊNCIA")) << CentroNFCe(QStringLiteral("Pendente de autorização"));
  if (!protocolo.nProt.isEmpty()) {
    a << CentroNFCe(QStringLiteral("Protocolo de autorização: ") + protocolo.nProt);
    a << CentroNFCe(QStringLiteral("Data de autorização: ") + protocolo.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
  }
  QStringList &d = l.depoisQr;
  QString info = n.infAdic.infCpl;
  for (const QString &linha : info.split(QRegularExpression(QStringLiteral("[;\r\n]")), Qt::SkipEmptyParts))
    d << cfe::QuebrarTexto(linha.trimmed(), kColunasNFCe);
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
constexpr double kLinhaMmNFCe = 3.4;
constexpr double kQrMmNFCe = 38;
} // namespace

QSizeF TamanhoDanfeNFCe(const nfe::TNFe &n, const nfe::TProtocolo &protocolo, bool cancelado)
{
  const TLinhasNFCe l = LinhasDanfeNFCe(n, protocolo, cancelado);
  return QSizeF(80, 8 + (l.antesQr.size() + l.depoisQr.size()) * kLinhaMmNFCe + (n.qrCode.isEmpty() ? 0 : kQrMmNFCe + 4) + 22);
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
    p.drawText(QRectF(4, y * 2, 152, kLinhaMmNFCe * 2), Qt::AlignLeft | Qt::AlignVCenter, s);
    p.restore();
    y += kLinhaMmNFCe;
  };
  for (const QString &s : l.antesQr)
    linha(s);
  if (!n.qrCode.isEmpty()) {
    const QImage qr = ImagemQRCodeNFe(n.qrCode);
    p.drawImage(QRectF(40 - kQrMmNFCe / 2, y + 2, kQrMmNFCe, kQrMmNFCe), qr);
    y += kQrMmNFCe + 4;
  }
  for (const QString &s : l.depoisQr)
    linha(s);
  p.restore();
}

} // namespace emissaonfe
