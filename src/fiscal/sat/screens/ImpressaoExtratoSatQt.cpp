#include "fiscal/sat/screens/ImpressaoExtratoSatQt.h"

#include "fiscal/sat/SatExtrato.h"
#include "foundation/ConfigIni.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

void DesenharExtratoSat(QPrinter &impressora, const QImage &extrato)
{
  QPainter p(&impressora);
  const QRectF pagina = impressora.pageRect(QPrinter::DevicePixel);
  const double escala = pagina.width() / extrato.width();
  p.drawImage(QRectF(0, 0, pagina.width(), extrato.height() * escala), extrato);
}

} // namespace

void InstalarImpressaoExtratoSat()
{
  sat::DefinirImpressaoGraficaSat([](const QImage &extrato, const QString &nome) {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPrinterName(nome);
    // 80 mm paper, as long as the extract.
    impressora.setPageSize(QPageSize(QSizeF(80, 80.0 * extrato.height() / extrato.width()), QPageSize::Millimeter));
    impressora.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    if (TConfigIni::GetInstance()->PreVisualizarCFeNFCe()) {
      QPrintPreviewDialog previa(&impressora);
      QObject::connect(&previa, &QPrintPreviewDialog::paintRequested,
                       [&extrato](QPrinter *p) { DesenharExtratoSat(*p, extrato); });
      previa.exec();
      return;
    }
    if (!impressora.isValid())
      throw sat::ESat(QStringLiteral("Impressora não encontrada: ") + nome);
    DesenharExtratoSat(impressora, extrato);
  });
}
