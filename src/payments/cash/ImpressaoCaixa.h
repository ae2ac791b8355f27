#pragma once
// The lines of a cash voucher or report on their way out: kept as text (the preview and the A4
// form) or added to the receipt printer with their fonts.
#include "printing/MiniImpressora.h"

#include <QStringList>
#include <memory>

// The fonts of the cash printouts.
enum class TFonteCaixa { Nenhuma, Titulo, Secao, Negrito };

class TSaidaCaixa
{
public:
  // Text only (no printer).
  TSaidaCaixa() = default;
  // Lines go to the printer.
  explicit TSaidaCaixa(std::unique_ptr<AMiniImpressora> impressora);

  void Add(const QString &linha, TFonteCaixa fonte = TFonteCaixa::Nenhuma);
  const QStringList &Linhas() const { return fLinhas; }
  bool Impressora() const { return fImpressora != nullptr; }
  // Prints the buffer with LimparBuffer true (printer only).
  void Imprimir();

private:
  std::unique_ptr<AMiniImpressora> fImpressora;
  QStringList fLinhas;
  TFonteMiniImpressora fTitulo, fSecao, fNegrito;
};

// True when the station's configuration names no receipt printer (maker 3).
bool SemImpressoraCaixa();
// The printer of the station for a cash printout; null when there is none.
std::unique_ptr<AMiniImpressora> ImpressoraCaixa();
