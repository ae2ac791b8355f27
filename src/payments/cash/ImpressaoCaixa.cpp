/*
 * Collects the lines of a cash printout as text and, when a printer was handed over, queues them
 * there too in the font of their kind, until Imprimir sends them out.
 */
#include "payments/cash/ImpressaoCaixa.h"

#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "printing/MiniImpressoraFactory.h"

TSaidaCaixa::TSaidaCaixa(std::unique_ptr<AMiniImpressora> impressora) : fImpressora(std::move(impressora))
{
  fTitulo.Alinhamento = TAlinhamento::Centralizado;
  fTitulo.Densidade = TDensidade::Expandido;
  fTitulo.Negrito = true;
  fSecao.Alinhamento = TAlinhamento::Centralizado;
  fSecao.Negrito = true;
  fNegrito.Negrito = true;
}

void TSaidaCaixa::Add(const QString &linha, TFonteCaixa fonte)
{
  fLinhas << linha;
  if (!fImpressora)
    return;
  switch (fonte) {
  case TFonteCaixa::Nenhuma: fImpressora->AddTexto(linha, nullptr); break;
  case TFonteCaixa::Titulo: fImpressora->AddTexto(linha, &fTitulo); break;
  case TFonteCaixa::Secao: fImpressora->AddTexto(linha, &fSecao); break;
  case TFonteCaixa::Negrito: fImpressora->AddTexto(linha, &fNegrito); break;
  }
}

void TSaidaCaixa::Imprimir()
{
  if (fImpressora)
    fImpressora->Imprimir(true);
}

bool SemImpressoraCaixa() { return TConfigIni::GetInstance()->MiniImpressora()->Fabricante() == impNenhuma; }

// Null comes back before the factory is asked, and a TSaidaCaixa built from it only keeps text, so
// callers test Impressora() before they go on.
std::unique_ptr<AMiniImpressora> ImpressoraCaixa()
{
  if (SemImpressoraCaixa())
    return nullptr;
  return TMiniImpressoraFactory::GetAMiniImpressora();
}
