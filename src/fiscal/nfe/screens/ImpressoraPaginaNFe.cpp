#include "fiscal/nfe/screens/ImpressoraPaginaNFe.h"

#include "core/Exceptions.h"

#include <QPrinter>

namespace emissaonfe {

void TImpressoraPaginaQt::Imprimir(const QString &impressora, const QSizeF &tamanhoMm,
                                   const std::function<void(QPainter &)> &pintar)
{
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(impressora);
  if (!printer.isValid())
    throw Exception(QStringLiteral("Impressora não encontrada: ") + impressora);
  printer.setPageSize(QPageSize(tamanhoMm, QPageSize::Millimeter));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer.setDocName(QStringLiteral("DANFE NFC-e"));
  QPainter p(&printer);
  if (!p.isActive())
    throw Exception(QStringLiteral("Não foi possível imprimir em ") + impressora);
  p.scale(printer.resolution() / 25.4, printer.resolution() / 25.4);
  pintar(p);
}

namespace {

[[maybe_unused]] const bool kImpressoraPaginaInstalada = [] {
  if (!ImpressoraPaginaNFe())
    InstalarImpressoraPaginaNFe(std::make_unique<TImpressoraPaginaQt>());
  return true;
}();

} // namespace

} // namespace emissaonfe
