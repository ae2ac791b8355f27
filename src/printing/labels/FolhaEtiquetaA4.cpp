/*
 * Spreads a list of labels over a dataset whose rows hold three labels side by side, and draws
 * that dataset as an A4 report with either the shelf or the label band. Preencher fills the rows
 * and drops the report built before; Relatorio builds a new one when it is next asked for. Montar
 * ties rows and drawing together by name: fields and elements end in their column number, 1 to 3,
 * and the empty columns of a row are found through that digit.
 */
#include "printing/labels/FolhaEtiquetaA4.h"

#include "core/Pastas.h"
#include "platform/db/DataSet.h"
#include "platform/report/Relatorio.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Design pixels at 96 dots per inch, in millimetres.
double PxA4(double px) { return px * 25.4 / 96.0; }
QRectF RetA4(double x, double y, double w, double h) { return QRectF(PxA4(x), PxA4(y), PxA4(w), PxA4(h)); }

// In design pixels: three columns take 732, about 193.7 mm of the 210 mm page width, so a wider
// column has to be weighed against the side margins.
constexpr double kLarguraColunaA4 = 244;
constexpr int kColunasA4 = 3;

// Column numbers must stay a single digit, because the hiding of empty columns reads the last
// character of a name.
QString CampoA4(const QString &nome, int col) { return nome + QString::number(col); }

} // namespace

// The dataset is created here already, without rows, so the report can be asked for before the
// first Preencher.
TFolhaEtiquetaA4::TFolhaEtiquetaA4(int tipoImpressao) : fTipo(tipoImpressao), fLinhas(std::make_unique<TDataSet>())
{
  for (int c = 1; c <= kColunasA4; ++c) {
    fLinhas->AddField(CampoA4(u"idProduto"_s, c), QMetaType::QString);
    fLinhas->AddField(CampoA4(u"codBarras"_s, c), QMetaType::QString);
    fLinhas->AddField(CampoA4(u"nome"_s, c), QMetaType::QString);
    fLinhas->AddField(CampoA4(u"preco"_s, c), QMetaType::QString);
  }
  fLinhas->CreateDataSet();
}

// Defined here because the header merely declares TDataSet and TRelatorio, and unique_ptr needs
// the full types to delete them.
TFolhaEtiquetaA4::~TFolhaEtiquetaA4() = default;

void TFolhaEtiquetaA4::Preencher(const std::vector<TEtiqueta> &etiquetas)
{
  // Closing and creating again leaves the dataset empty, so a second call replaces the earlier
  // labels instead of adding to them.
  fLinhas->Close();
  fLinhas->CreateDataSet();
  for (size_t i = 0; i < etiquetas.size(); ++i) {
    // With four labels, indexes 0 to 2 fill columns 1 to 3 of the first row and index 3 (3 % 3 =
    // 0) opens a second row at column 1; the other columns reopen the row just posted.
    const int col = int(i % kColunasA4) + 1;
    if (col == 1)
      fLinhas->Append();
    else
      fLinhas->Edit();
    const TEtiqueta &e = etiquetas[i];
    fLinhas->FieldByName(CampoA4(u"idProduto"_s, col)).SetAsString(QString::number(e.ID()));
    fLinhas->FieldByName(CampoA4(u"codBarras"_s, col)).SetAsString(e.CodBarras());
    fLinhas->FieldByName(CampoA4(u"nome"_s, col)).SetAsString(e.Nome());
    fLinhas->FieldByName(CampoA4(u"preco"_s, col)).SetAsString(etiquetas::PrecoTexto(e.ValVenda()));
    fLinhas->Post();
  }
  // The old report was laid out from the old rows. A reference taken from Relatorio before this
  // call is no longer valid after it.
  fRelatorio.reset();
}

// Builds the whole report: page, bands, the elements of each column, then the hook that hides
// empty columns. Prepare comes last because it needs all of them in place.
void TFolhaEtiquetaA4::Montar()
{
  fRelatorio = std::make_unique<TRelatorio>();
  TRelatorio &r = *fRelatorio;
  r.SetTitulo(u"Etiqueta A4"_s);
  r.SetTamanho(TRelatorio::Papel::A4);
  r.SetOrientacao(QPageLayout::Portrait);
  r.SetMargem(7);
  r.ImprimirSeVazio = false;
  // The detail band, one pixel high, just steps through the rows; the visible content sits in its
  // two child bands.
  TRelBanda &detalhe = r.AdicionarBanda(TRelTipoBanda::Detalhe, u"detalhe"_s, PxA4(1));
  detalhe.Dados = fLinhas.get();
  TRelBanda &gondola = detalhe.AdicionarFilho(u"cbGondola"_s, PxA4(91));
  TRelBanda &etiqueta = gondola.AdicionarFilho(u"cbEtiqueta"_s, PxA4(99));
  // Both bands are always built and the print kind enables one of them. A kind other than 0 or 1
  // leaves both disabled.
  gondola.SetHabilitada(fTipo == 0);
  etiqueta.SetHabilitada(fTipo == 1);

  // Stays null when the file is missing or can't be read, and the shelf band then gets no logo
  // element.
  QImage logo;
  const QString arquivoLogo = PastaPrograma() + u"Imagens/logo.bmp"_s;
  if (QFile::exists(arquivoLogo))
    logo.load(arquivoLogo);

  const QFont arial10(u"Arial"_s, 10), arial7(u"Arial"_s, 7), tahoma10(u"Tahoma"_s, 10), tahoma8(u"Tahoma"_s, 8);
  QFont arial18(u"Arial"_s, 18);
  arial18.setBold(true);
  for (int c = 1; c <= kColunasA4; ++c) {
    // Left edge of the column: 0, 244 and 488 pixels.
    const double x = kLarguraColunaA4 * (c - 1);
    // Adds an element bound to this column's field and returns it, so that the caller can set the
    // alignment straight away.
    auto texto = [&](TRelBanda &b, const QString &nome, const QRectF &area, const QString &campo, const QFont &fonte) {
      TRelElemento &e = b.Campo(CampoA4(nome, c), area, CampoA4(campo, c));
      e.fonte = fonte;
      return &e;
    };
    auto rotulo = [&](TRelBanda &b, const QString &nome, const QRectF &area, const QString &t, const QFont &fonte) {
      TRelElemento &e = b.Rotulo(CampoA4(nome, c), area, t);
      e.fonte = fonte;
    };
    // The shelf band: a grey frame, the name wrapped, code and id, the price and the logo.
    TRelElemento quadro;
    quadro.tipo = TRelTipoElemento::Quadro;
    quadro.nome = CampoA4(u"quadroGondola"_s, c);
    // Inset by one pixel on each side, so the frames of neighbouring columns stay two pixels
    // apart.
    quadro.area = RetA4(x + 1, 1, kLarguraColunaA4 - 2, 89);
    quadro.cor = Qt::gray;
    gondola.Adicionar(quadro);
    TRelElemento *nome = texto(gondola, u"nomeGondola"_s, RetA4(x + 4, 3, 236, 33), u"nome"_s, arial10);
    nome->alinhamento = Qt::AlignLeft | Qt::AlignTop | Qt::AlignmentFlag(Qt::TextWordWrap);
    rotulo(gondola, u"rotCod"_s, RetA4(x + 4, 38, 26, 12), u"COD:"_s, arial7);
    texto(gondola, u"codGondola"_s, RetA4(x + 30, 38, 69, 12), u"codBarras"_s, arial7);
    rotulo(gondola, u"rotBarra"_s, RetA4(x + 100, 38, 5, 12), u"/"_s, arial7);
    rotulo(gondola, u"rotId"_s, RetA4(x + 105, 38, 14, 12), u"ID:"_s, arial7);
    texto(gondola, u"idGondola"_s, RetA4(x + 119, 38, 42, 12), u"idProduto"_s, arial7);
    texto(gondola, u"precoGondola"_s, RetA4(x + 4, 57, 111, 30), u"preco"_s, arial18);
    if (!logo.isNull()) {
      TRelElemento img;
      img.tipo = TRelTipoElemento::Imagem;
      img.nome = CampoA4(u"logo"_s, c);
      img.area = RetA4(x + 160, 38, 80, 49);
      img.imagem = logo;
      gondola.Adicionar(img);
    }
    // The label band: a frame, the name, the price and the EAN-13 with its digits under the bars
    // (95 modules of one pixel, centred in its 139-pixel picture so the quiet zones stay clear).
    TRelElemento moldura = quadro;
    // The copy keeps the frame type of the shelf band; name, area and colour are set anew.
    moldura.nome = CampoA4(u"quadroEtiqueta"_s, c);
    moldura.area = RetA4(x + 1, 1, kLarguraColunaA4 - 2, 97);
    moldura.cor = Qt::darkGray;
    etiqueta.Adicionar(moldura);
    texto(etiqueta, u"nomeEtiqueta"_s, RetA4(x + 4, 3, 236, 17), u"nome"_s, arial10);
    texto(etiqueta, u"precoEtiqueta"_s, RetA4(x + 4, 20, 120, 17), u"preco"_s, tahoma10);
    TRelElemento barras;
    barras.tipo = TRelTipoElemento::CodigoBarras;
    barras.nome = CampoA4(u"barras"_s, c);
    barras.campo = CampoA4(u"codBarras"_s, c);
    barras.simbologia = TRelCodigoBarras::EAN13;
    // The margin is (139 - 95) / 2 = 22 pixels, so the bars run from x + 122 to x + 217.
    barras.area = RetA4(x + 100 + (139 - 95) / 2.0, 38, 95, 42);
    etiqueta.Adicionar(barras);
    TRelElemento *digitos = texto(etiqueta, u"digitos"_s, RetA4(x + 100, 81, 139, 12), u"codBarras"_s, tahoma8);
    digitos->alinhamento = Qt::AlignHCenter | Qt::AlignTop;
  }
  // Columns without a label (the last row) draw nothing.
  auto esconderVazias = [this](TRelBanda &b, int) {
    for (TRelElemento &e : b.Elementos()) {
      const int col = e.nome.right(1).toInt();
      // The id decides because Preencher writes it for each label: an id of 0 is stored as "0" and
      // still shows, while an unused column has no text.
      e.visivel = !fLinhas->FieldByName(CampoA4(u"idProduto"_s, col)).AsString().isEmpty();
    }
    return true;
  };
  gondola.AntesImprimir = esconderVazias;
  etiqueta.AntesImprimir = esconderVazias;
  r.Prepare();
}

TRelatorio &TFolhaEtiquetaA4::Relatorio()
{
  if (!fRelatorio)
    Montar();
  return *fRelatorio;
}
