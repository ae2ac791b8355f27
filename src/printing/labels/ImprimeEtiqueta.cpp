/*
 * Prints a list of labels in one, two or three columns through the printer object that the driver
 * owns. CriarImprimeEtiqueta picks the driver by model code; the caller fills in the configuration
 * and the label list, then calls Imprimir. That loop loads the image, opens the port and passes
 * each copy to the method of its label type, which picks a layout from the driver's table.
 * Desenhar turns the configuration into base positions for the layout, and a row is sent once its
 * columns are filled.
 */
#include "printing/labels/ImprimeEtiqueta.h"

#include "core/Exceptions.h"
#include "printing/labels/LayoutsDrivers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The hourglass while a run lasts, put back however the run ends.
class TCursorEsperaEtq
{
public:
  // Without a GUI application there is no cursor to change, so the object then does nothing.
  TCursorEsperaEtq() : fAtivo(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
  {
    if (fAtivo)
      QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~TCursorEsperaEtq()
  {
    // Qt keeps override cursors on a stack, so a pop must match this object's own push.
    if (fAtivo)
      QGuiApplication::restoreOverrideCursor();
  }
  TCursorEsperaEtq(const TCursorEsperaEtq &) = delete;
  TCursorEsperaEtq &operator=(const TCursorEsperaEtq &) = delete;

private:
  bool fAtivo;
};

} // namespace

QString NomeImagemEtiqueta(const QString &caminho)
{
  // With no separator both searches give -1, and mid(0) keeps the whole text.
  const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
  QString nome = caminho.mid(barra + 1);
  const qsizetype ponto = nome.lastIndexOf(u'.');
  if (ponto < 0)
    return nome;
  const QString extensao = nome.mid(ponto);
  const qsizetype primeira = nome.indexOf(extensao, 0, Qt::CaseSensitive);
  return nome.remove(primeira, extensao.size());
}

TImprimeEtiqueta::TImprimeEtiqueta()
    : fACBrETQ(std::make_unique<TImpressoraEtiqueta>()), fConfigEtq(std::make_unique<TConfigEtq>())
{
  fACBrETQ->SetUnidade(etqMilimetros);
  fACBrETQ->SetLimparMemoria(true);
  fACBrETQ->SetVelocidade(-1);
}

TImprimeEtiqueta::~TImprimeEtiqueta() = default;

// Derives the stored name from the path on each run, replacing a name set earlier in the
// configuration. With an empty path the printer is not touched.
void TImprimeEtiqueta::CarregarImagem()
{
  if (fConfigEtq->CaminhoImagem().isEmpty())
    return;
  fConfigEtq->SetNomeImagem(NomeImagemEtiqueta(fConfigEtq->CaminhoImagem()));
  fACBrETQ->CarregarImagem(fConfigEtq->CaminhoImagem(), fConfigEtq->NomeImagem(), true);
}

// Columns count from 1. With Largura 33 and Intervalo 2, three columns start at 0, 35 and 70; two
// columns leave out the gap and start at 0 and 33.
int TImprimeEtiqueta::DeslocamentoColuna(int colunas, int col) const
{
  const TConfigEtq &c = *fConfigEtq;
  if (colunas == 2)
    return c.Largura() * (col - 1);
  return (c.Largura() + c.Intervalo()) * (col - 1);
}

int TImprimeEtiqueta::HorizontalRotacao(int) const { return 0; }

// Works out the base positions afresh for each label. The column offset is asked for only with
// several columns, as DeslocamentoColuna treats any count but 2 as three.
void TImprimeEtiqueta::Desenhar(const TLayoutEtq &layout, const TEtiqueta &item, int colunas, int col)
{
  const TConfigEtq &c = *fConfigEtq;
  TGeometriaEtq g;
  g.v0 = c.MrgSuperior();
  g.va = c.Altura() - c.MrgSuperior();
  g.hColuna = c.Borda() + c.MrgEsquerda() + (colunas > 1 ? DeslocamentoColuna(colunas, col) : 0);
  g.hAbsoluta = c.Largura() - c.Borda();
  g.hRotacao = HorizontalRotacao(col);
  DesenharLayoutEtq(*fACBrETQ, layout, item, c.Empresa(), c.Telefone(), g);
}

void TImprimeEtiqueta::EtiquetaSimples(const TEtiqueta &item) { Desenhar(Layouts().Simples, item, 1, 1); }
void TImprimeEtiqueta::EtiquetaSimples2Colunas(const TEtiqueta &item, int col)
{
  Desenhar(Layouts().Simples2Colunas, item, 2, col);
}
void TImprimeEtiqueta::EtiquetaSimples3Colunas(const TEtiqueta &item, int col)
{
  Desenhar(Layouts().Simples3Colunas, item, 3, col);
}
void TImprimeEtiqueta::EtiquetaFabricacaoSimples(const TEtiqueta &item)
{
  Desenhar(Layouts().FabricacaoSimples, item, 1, 1);
}
void TImprimeEtiqueta::EtiquetaFabricacaoSimples3Colunas(const TEtiqueta &item, int col)
{
  Desenhar(Layouts().FabricacaoSimples3Colunas, item, 3, col);
}
void TImprimeEtiqueta::EtiquetaRoupa(const TEtiqueta &item) { Desenhar(Layouts().Roupa, item, 1, 1); }
void TImprimeEtiqueta::EtiquetaRoupa3Colunas(const TEtiqueta &item, int col)
{
  Desenhar(fConfigEtq->Inverter() ? Layouts().Roupa3ColunasInvertida : Layouts().Roupa3Colunas, item, 3, col);
}
void TImprimeEtiqueta::EtiquetaFabricacaoRoupa3Colunas(const TEtiqueta &item, int col)
{
  Desenhar(fConfigEtq->Inverter() ? Layouts().FabricacaoRoupa3ColunasInvertida : Layouts().FabricacaoRoupa3Colunas,
           item, 3, col);
}
void TImprimeEtiqueta::EtiquetaGondola(const TEtiqueta &item) { Desenhar(Layouts().Gondola, item, 1, 1); }
void TImprimeEtiqueta::EtiquetaOculos(const TEtiqueta &item) { Desenhar(Layouts().Oculos, item, 1, 1); }

TReturnBoolean TImprimeEtiqueta::Imprimir()
{
  TReturnBoolean r;
  r.Clear();
  TCursorEsperaEtq cursor;
  // Closing first drops fields left by a run that ended in an exception; they would otherwise be
  // printed on the first label of this one.
  fACBrETQ->Desativar();
  CarregarImagem();
  fACBrETQ->Ativar();
  const TConfigEtq &c = *fConfigEtq;
  // Column of the last label in the open row, 0 when the row is empty. It lives outside both loops
  // so that items share rows: with three columns and quantities 2 and 2, A A B goes out as one row
  // and the last B waits in column 1.
  int contador = 0;
  for (const auto &item : fLstEtiquetas) {
    if (item->Qtde() <= 0)
      continue;
    for (int copia = 0; copia < item->Qtde(); ++copia) {
      if (c.QtdeCol() == 1) {
        switch (c.Tipo()) {
        case Simples: EtiquetaSimples(*item); break;
        case Roupa: EtiquetaRoupa(*item); break;
        case FabricacaoSimples: EtiquetaFabricacaoSimples(*item); break;
        case Gondola: EtiquetaGondola(*item); break;
        case Oculos: EtiquetaOculos(*item); break;
        case Nenhuma:
        case FabricacaoRoupa: break;
        }
        fACBrETQ->Imprimir(1, fAvanco);
      } else if (c.QtdeCol() == 2) {
        ++contador;
        if (c.Tipo() == Simples)
          EtiquetaSimples2Colunas(*item, contador);
        if (contador % 2 == 0) {
          fACBrETQ->Imprimir(1, fAvanco);
          contador = 0;
        }
      } else if (c.QtdeCol() == 3) {
        ++contador;
        switch (c.Tipo()) {
        case Simples: EtiquetaSimples3Colunas(*item, contador); break;
        case Roupa: EtiquetaRoupa3Colunas(*item, contador); break;
        case FabricacaoRoupa: EtiquetaFabricacaoRoupa3Colunas(*item, contador); break;
        case FabricacaoSimples: EtiquetaFabricacaoSimples3Colunas(*item, contador); break;
        default: break;
        }
        if (contador % 3 == 0) {
          fACBrETQ->Imprimir(1, fAvanco);
          // The counter doubles as the column number, so it must restart or the next label would
          // be placed beyond the third column.
          contador = 0;
        }
      }
    }
  }
  // Sends the last row when it is only partly filled.
  if (c.QtdeCol() > 1 && contador != 0)
    fACBrETQ->Imprimir(1, fAvanco);
  r.HasError = false;
  r.Value = true;
  r.Mensage.clear();
  return r;
}

TEtiquetaElginPPLA::TEtiquetaElginPPLA() { Impressora().SetModelo(etqPpla); }
TEtiquetaElginPPLB::TEtiquetaElginPPLB() { Impressora().SetModelo(etqPplb); }
TEtiquetaBematech::TEtiquetaBematech() { Impressora().SetModelo(etqPplb); }
TEtiquetaZebraPPLB::TEtiquetaZebraPPLB() { Impressora().SetModelo(etqPplb); }
TEtiquetaArgoxPPLA::TEtiquetaArgoxPPLA()
{
  Impressora().SetModelo(etqPpla);
  Impressora().SetPaginaDeCodigo(pceNone);
  Impressora().SetOrigem(ogTop);
}

const TLayoutsDriver &TEtiquetaElginPPLA::Layouts() const { return layoutsdrivers::ElginPPLA(); }
const TLayoutsDriver &TEtiquetaElginPPLB::Layouts() const { return layoutsdrivers::ElginPPLB(); }
const TLayoutsDriver &TEtiquetaBematech::Layouts() const { return layoutsdrivers::Bematech(); }
const TLayoutsDriver &TEtiquetaZebraPPLB::Layouts() const { return layoutsdrivers::ZebraPPLB(); }
const TLayoutsDriver &TEtiquetaArgoxPPLA::Layouts() const { return layoutsdrivers::ArgoxPPLA(); }

// The step is a fraction of Largura, cut to a whole number before it is multiplied: with Largura
// 100 and Intervalo 2, 62.5 becomes 62 and three columns start at 0, 64 and 128.
int TEtiquetaBematech::DeslocamentoColuna(int colunas, int col) const
{
  const TConfigEtq &c = ConfigEtq();
  if (colunas == 2)
    return int(std::trunc(c.Largura() / 2.0)) * (col - 1);
  return int(std::trunc(c.Largura() / 1.6)) * (col - 1) + c.Intervalo() * (col - 1);
}

int TEtiquetaZebraPPLB::DeslocamentoColuna(int colunas, int col) const
{
  const TConfigEtq &c = ConfigEtq();
  if (colunas == 2)
    return int(std::trunc(c.Largura() / 2.0)) * (col - 1);
  return int(std::trunc(c.Largura() / 1.6)) * (col - 1) + c.Intervalo() * (col - 1);
}

// The position falls as col rises: with Borda 1, MrgEsquerda 2, Largura 33 and Intervalo 2, the
// columns lie at 104, 69 and 34.
int TEtiquetaZebraPPLB::HorizontalRotacao(int col) const
{
  const TConfigEtq &c = ConfigEtq();
  return c.Borda() + 2 * c.MrgEsquerda() + 3 * c.Largura() - (c.Largura() + c.Intervalo()) * (col - 1);
}

// Also falls from column to column, but without the left margin: Borda 0, Largura 30 and Intervalo
// 3 give 96, 63 and 30.
int TEtiquetaArgoxPPLA::HorizontalRotacao(int col) const
{
  const TConfigEtq &c = ConfigEtq();
  return c.Borda() + c.Largura() * (4 - col) + c.Intervalo() * (3 - col);
}

// These codes are not TEtqModelo values: 7 and 8 both use etqPplb, with different layout tables.
// The caller owns the driver and must check for null.
std::unique_ptr<TImprimeEtiqueta> CriarImprimeEtiqueta(int modelo)
{
  switch (modelo) {
  case 5: return std::make_unique<TEtiquetaElginPPLA>();
  case 6: return std::make_unique<TEtiquetaElginPPLB>();
  case 7: return std::make_unique<TEtiquetaBematech>();
  case 8: return std::make_unique<TEtiquetaZebraPPLB>();
  case 9: return std::make_unique<TEtiquetaArgoxPPLA>();
  default: return nullptr;
  }
}
