#pragma once
// The A4 label sheet: three labels across an A4 page, as shelf labels (name, code, id, price and
// the company logo "Imagens/logo.bmp" beside the program) or as price labels with an EAN-13 bar
// code. Drawn by the report layer, so its preview, print and exports are the layer's.
#include "printing/labels/Etiqueta.h"

#include <memory>
#include <vector>

class TDataSet;
class TRelatorio;

class TFolhaEtiquetaA4
{
public:
  // The print kinds: 0 shelf band ("Gondola"), 1 label band ("Etiqueta").
  explicit TFolhaEtiquetaA4(int tipoImpressao);
  ~TFolhaEtiquetaA4();

  // One label per entry, in order, three to a row.
  void Preencher(const std::vector<TEtiqueta> &etiquetas);
  int TipoImpressao() const { return fTipo; }
  // The report, laid out.
  TRelatorio &Relatorio();

private:
  void Montar();

  int fTipo;
  std::unique_ptr<TDataSet> fLinhas;
  std::unique_ptr<TRelatorio> fRelatorio;
};
