#pragma once
// Printing and e-mail of the emitter's loaded note: the A4 DANFE through the report layer, the
// NFC-e on the receipt printer or a page printer, the outside DANFE program, and the e-mail of the
// XML with its DANFE as PDF.
#include "core/Retornos.h"

#include <QString>

namespace emissaonfe {

class TEmissorNFe;

class TImpressaoNFe
{
public:
  // The emitter whose loaded note and event are printed; carregarLogo: the program's logo goes on
  // the DANFE when its file exists.
  TImpressaoNFe(TEmissorNFe &emissor, bool carregarLogo);

  // They never raise: missing files and printer errors end in message boxes.
  void Imprimir();
  void ImprimirCancelado();
  void ImprimirCCE();
  // Checks answer in the result; mail errors raise to the caller.
  TReturnBoolean EnviarEmail(const QString &xml, const QString &email);

private:
  enum class TImpressao { Nota, Cancelada, CCe };
  void ImprimirDocumento(TImpressao tipo);
  void ImprimirUniDANFE(const QString &arquivo);
  QString Logo(const char *arquivo) const;

  TEmissorNFe &fEmissor;
  bool fCarregarLogo;
};

} // namespace emissaonfe
