/*
 * Draws an exchange coupon as a small page and sends it to whichever page printer the program has
 * installed. Imprimir hands the printer the page layout and a callback, and the printer calls back
 * into Desenhar with its painter and printable area. DefinirImpressoraPaginaVenda must therefore
 * have run first, or Imprimir throws.
 */
#include "sales/CupomTrocaSpooler.h"

#include "core/Exceptions.h"
#include "platform/report/CodigoBarras.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>

namespace vendas {

namespace {

// A static inside the function is created on first use, so installing a printer does not depend on
// the order in which globals are initialised.
TImpressoraPaginaVenda &ImpressoraPaginaVenda()
{
  static TImpressoraPaginaVenda f;
  return f;
}

} // namespace

void DefinirImpressoraPaginaVenda(TImpressoraPaginaVenda impressora) { ImpressoraPaginaVenda() = std::move(impressora); }

// The 70 mm page less the 2 mm right margin leaves the 68 mm that Desenhar scales by; change both
// together.
QPageLayout TCupomTrocaSpooler::Layout()
{
  return QPageLayout(QPageSize(QSizeF(70, 90), QPageSize::Millimeter, QStringLiteral("Cupom de troca")),
                     QPageLayout::Portrait, QMarginsF(0, 2, 2, 20), QPageLayout::Millimeter);
}

void TCupomTrocaSpooler::Desenhar(QPainter &p, const QRectF &area) const
{
  // Sizes in millimetres of the 68 mm wide printable area, scaled to the device.
  const double mm = area.width() / 68.0;
  // 11 and 16 pixels at 96 dpi.
  QFont texto(QStringLiteral("Arial"));
  texto.setPixelSize(qMax(1, int(11 * 25.4 / 96 * mm)));
  QFont titulo(QStringLiteral("Arial"));
  titulo.setPixelSize(qMax(1, int(16 * 25.4 / 96 * mm)));
  titulo.setBold(true);
  double y = area.top();
  const auto linha = [&](const QString &t, const QFont &f, Qt::Alignment a) {
    p.setFont(f);
    // Measured against the painter's device, so the line height follows the printer's resolution.
    const double h = QFontMetricsF(f, p.device()).height();
    p.drawText(QRectF(area.left(), y, area.width(), h), int(a) | Qt::AlignVCenter, t);
    y += h;
  };
  const QString tracos(48, u'-');
  for (const QString &l : mEmpresa)
    linha(l, texto, Qt::AlignLeft);
  linha(tracos, texto, Qt::AlignLeft);
  linha(QStringLiteral("CUPOM DE TROCA"), titulo, Qt::AlignHCenter);
  linha(tracos, texto, Qt::AlignLeft);
  linha(lInfoVenda, texto, Qt::AlignLeft);
  y += 7 * 25.4 / 96 * mm;
  for (const char *t : {"Para efetuar trocas de mercadorias é necessário", "apresentar este cupom ou o documento original",
                        "de venda."})
    linha(QString::fromUtf8(t), texto, Qt::AlignLeft);
  y += 2 * mm;
  linha(lDataHora, texto, Qt::AlignLeft);
  y += 2 * mm;
  if (!bcVenda.isEmpty()) {
    // 48 mm wide with 1 mm at each side, centred.
    const TBarrasCodigo barras = GerarCodigoBarras(TRelCodigoBarras::Code128, bcVenda);
    const double largura = 46 * mm;
    const double x0 = area.left() + (area.width() - 48 * mm) / 2 + 1 * mm;
    const double altura = 10 * mm;
    // Bars come in units of the code's total width, so longer codes get narrower bars within the
    // same 46 mm.
    const double modulo = largura / barras.largura;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF &b : barras.barras)
      p.drawRect(QRectF(x0 + b.x() * modulo, y, b.width() * modulo, altura));
    y += altura;
  }
  y += 2 * mm;
  // Text is drawn with the pen, which the bars switched off; without this the last lines would not
  // appear.
  p.setPen(Qt::black);
  linha(tracos, texto, Qt::AlignLeft);
  linha(lCaixa, texto, Qt::AlignLeft);
}

void TCupomTrocaSpooler::Imprimir() const
{
  if (!ImpressoraPaginaVenda())
    throw Exception(QStringLiteral("Nenhuma impressora de páginas instalada."));
  ImpressoraPaginaVenda()(Layout(), [this](QPainter &p, const QRectF &area) { Desenhar(p, area); });
}

} // namespace vendas
