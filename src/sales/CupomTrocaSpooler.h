#pragma once
// The exchange coupon of the page printers: one 70 x 90 mm page drawn with QPainter, sent to the
// spooler through the page printer the program installs (a PDF writer in tests).
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

namespace vendas {

// Prints one page of that layout, drawn by desenhar on the painter over the printable rectangle
// (in device pixels); raises on failure.
using TDesenhoPagina = std::function<void(QPainter &, const QRectF &)>;
using TImpressoraPaginaVenda = std::function<void(const QPageLayout &, const TDesenhoPagina &)>;
void DefinirImpressoraPaginaVenda(TImpressoraPaginaVenda impressora);

class TCupomTrocaSpooler
{
public:
  // Company lines, sale line, deadline line, barcode data and cash-box line.
  QStringList mEmpresa;
  QString lInfoVenda;
  QString lDataHora;
  QString bcVenda;
  QString lCaixa;

  // Custom paper 70 x 90 mm, margins left 0, top 2, right 2, bottom 20 mm.
  static QPageLayout Layout();
  // The bands from the top, scaled to the rectangle.
  void Desenhar(QPainter &p, const QRectF &area) const;
  // Sends the page; without an installed page printer raises Exception.
  void Imprimir() const;
};

} // namespace vendas
