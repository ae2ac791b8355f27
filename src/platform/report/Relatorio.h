#pragma once
// The report engine: reports built in code from bands over datasets, laid out once into pages kept
// as display lists (what to paint where, in millimetres) and painted on demand to a preview, a
// printer, PDF or images. Page numbers are known while laying out; the page count ("de M") is
// filled in when a page is painted, after the one layout run has counted the pages.
#include "platform/report/CodigoBarras.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TDataSet;
class TRelBanda;
class TRelatorio;

enum class TRelTipoElemento {
  Rotulo,       // fixed text
  Campo,        // a field of the band's dataset, through the mask
  Memo,         // text that stretches the band and splits across pages
  Imagem,       // stretched to the frame keeping its proportions, centred
  Linha,        // horizontal line along the top of the frame
  Quadro,       // frame border, optionally shaded
  Vertical,     // one letter per line
  DataHora,     // date and time of the run
  Pagina,       // the current page number at "[Page#]" in the text, else after it
  TotalPaginas, // the page count at "[TotalPages#]", else after the text; "[Page#]" as above
  Soma,         // SUM of a field over the element's band scope
  Contagem,     // COUNT of rows over the element's band scope
  CodigoBarras  // bars of the field's value (or the text) stretched to the frame's width and height
};

// Where a SUM or COUNT gathers its rows: the enclosing group (reset after its footer) or the report.
enum class TRelEscopo { Grupo, Relatorio };

struct TRelElemento
{
  TRelTipoElemento tipo = TRelTipoElemento::Rotulo;
  QString nome;
  QRectF area; // millimetres within the band
  QString texto;
  QString campo;
  QString mascara;
  QFont fonte{QStringLiteral("Arial"), 9};
  Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
  QColor cor = Qt::black;
  QColor fundo;  // invalid: transparent
  bool visivel = true;
  bool borda = false;
  QImage imagem;
  TRelCodigoBarras simbologia = TRelCodigoBarras::Code128;
  TRelEscopo escopo = TRelEscopo::Grupo;
  // SUM and COUNT: the data band whose rows they gather; empty: the detail band.
  QString bandaDados;
  // A label that code fills with an amount or a date keeps the value behind its text here, so that
  // a spreadsheet receives the number or date (with `mascara`) rather than its text.
  QVariant valor;
};

enum class TRelTipoBanda {
  Titulo,           // once, at the top of the first page
  CabecalhoPagina,  // every page
  CabecalhoColunas, // once, or under every group header
  CabecalhoGrupo,
  Detalhe,
  SubDetalhe,
  RodapeGrupo,
  Sumario,
  RodapePagina
};

class TRelBanda
{
public:
  TRelBanda(TRelTipoBanda tipo, const QString &nome, double altura) : m_tipo(tipo), m_nome(nome), m_altura(altura) {}

  TRelTipoBanda Tipo() const { return m_tipo; }
  QString Nome() const { return m_nome; }
  double Altura() const { return m_altura; }
  void SetAltura(double mm) { m_altura = mm; }
  bool Habilitada() const { return m_habilitada; }
  void SetHabilitada(bool v) { m_habilitada = v; }

  TRelElemento &Adicionar(const TRelElemento &e);
  TRelElemento &Rotulo(const QString &nome, const QRectF &area, const QString &texto);
  TRelElemento &Campo(const QString &nome, const QRectF &area, const QString &campo, const QString &mascara = {});
  TRelElemento *Elemento(const QString &nome);
  std::vector<TRelElemento> &Elementos() { return m_elementos; }

  // Printed after this band, also when this band is disabled.
  TRelBanda *Filho() const { return m_filho; }
  TRelBanda &AdicionarFilho(const QString &nome, double altura);

  // Band colour (zebra rows); invalid: none.
  QColor fundo;
  // Before the band prints: may change texts, visibility, height, fonts and colours, or return false
  // to leave the band out this time. `linha` counts the band's prints in this run from 1.
  std::function<bool(TRelBanda &, int linha)> AntesImprimir;

  // Groups: the value whose change closes the group; the footer is the header's pair.
  std::function<QVariant(TDataSet &)> Expressao;
  TRelBanda *Rodape = nullptr;
  bool ManterJunto = false;         // header starts a new page unless its first detail fits beneath
  bool RepetirNovaPagina = false;   // header printed again at the top of every page of its group
  bool ColunasPorGrupo = false;     // column header printed under every group header

  // Summary child: starts a new page.
  bool NovaPagina = false;

  // Detail and sub-detail: rows of this dataset; a sub-detail takes the rows whose CampoDetalhe
  // equals its parent's CampoMestre.
  TDataSet *Dados = nullptr;
  QString CampoMestre;
  QString CampoDetalhe;
  std::vector<TRelBanda *> SubDetalhes;
  TRelBanda *RodapeSubDetalhe = nullptr;

private:
  friend class TRelatorio;
  TRelTipoBanda m_tipo;
  QString m_nome;
  double m_altura;
  bool m_habilitada = true;
  std::vector<TRelElemento> m_elementos;
  TRelBanda *m_filho = nullptr;
  std::vector<std::unique_ptr<TRelBanda>> m_filhos;
};

// The width in millimetres a text takes when painted in this font.
double LarguraTextoRelatorio(const QString &texto, const QFont &fonte);

// One painted item of a laid-out page.
struct TRelItem
{
  enum Tipo { Texto, Retangulo, Linha, Imagem, Vertical, TotalPaginas } tipo = Texto;
  QRectF area; // millimetres on the page
  QString texto;
  QFont fonte;
  Qt::Alignment alinhamento;
  QColor cor;
  QColor fundo;
  bool borda = false;
  int imagem = -1; // index into the report's image store
  // Texts of fields, sums, counts and filled labels: the number or date behind the text and its mask.
  QVariant valor;
  QString mascara;
};

// A text of a visual line: its distance from the left margin in millimetres, the text, and the number
// or date behind it (invalid for plain texts) with its mask.
struct TRelCelula
{
  double x = 0;
  QString texto;
  QVariant valor;
  QString mascara;
};

struct TRelPagina
{
  std::vector<TRelItem> itens;
};

class TRelatorio
{
public:
  enum class Papel { A4, A5, Carta };

  TRelatorio();
  ~TRelatorio();
  TRelatorio(const TRelatorio &) = delete;
  TRelatorio &operator=(const TRelatorio &) = delete;

  QString Titulo() const { return m_titulo; }
  void SetTitulo(const QString &t) { m_titulo = t; }
  Papel Tamanho() const { return m_papel; }
  void SetTamanho(Papel p) { m_papel = p; }
  QPageLayout::Orientation Orientacao() const { return m_orientacao; }
  void SetOrientacao(QPageLayout::Orientation o) { m_orientacao = o; }
  double Margem() const { return m_margem; }
  void SetMargem(double mm) { m_margem = mm; }
  // Pages are made even when the detail's dataset has no row.
  bool ImprimirSeVazio = true;

  TRelBanda &AdicionarBanda(TRelTipoBanda tipo, const QString &nome, double altura);
  TRelBanda *Banda(const QString &nome) const;
  // Group header with its footer; nested in the order they are added (outer first).
  TRelBanda &AdicionarGrupo(const QString &nome, std::function<QVariant(TDataSet &)> expressao,
                            double alturaCabecalho, double alturaRodape);
  TRelBanda &AdicionarSubDetalhe(TRelBanda &pai, const QString &nome, double altura, TDataSet &dados,
                                 const QString &campoMestre, const QString &campoDetalhe);
  // Finds an element by name in any band.
  TRelElemento *Elemento(const QString &nome) const;
  // Runs before every run of the layout (also the counting one).
  std::function<void(TRelatorio &)> AntesImprimir;

  // The one layout run: gives every page; the previous pages are discarded.
  void Prepare();
  bool Preparado() const { return m_preparado; }
  int PageCount() const { return int(m_paginas.size()); }
  const TRelPagina &Pagina(int i) const { return m_paginas.at(size_t(i)); }
  QSizeF TamanhoPagina() const; // millimetres, oriented
  // The paper as the printer and PDF writer take it.
  QPageSize::PageSizeId PapelQt() const;

  // Paints page i (0-based) with the painter's coordinates in millimetres.
  void PintarPagina(int i, QPainter &p) const;
  QImage ImagemPagina(int i, double dpi) const;
  // The visual lines of a page: texts whose tops meet, left to right.
  QList<QStringList> Linhas(int i) const;
  // The same with each text's distance from the left margin in millimetres.
  QList<QList<QPair<double, QString>>> LinhasPosicionadas(int i) const;
  // The same with the values behind the texts.
  QList<QList<TRelCelula>> LinhasCelulas(int i) const;
  // Every text of page i in reading order.
  QStringList Textos(int i) const;

private:
  struct Execucao;
  void Imprimir(Execucao &ex, TRelBanda &b, TDataSet *dados);
  void ImprimirDados(Execucao &ex, TRelBanda &detalhe, int nivelGrupo);
  void ImprimirSubDetalhes(Execucao &ex, TRelBanda &pai);
  void NovaPagina(Execucao &ex);
  void FecharPagina(Execucao &ex);
  double Disponivel(const Execucao &ex) const;
  double AlturaMemo(const TRelElemento &e, const QString &texto) const;
  QString TextoElemento(Execucao &ex, TRelBanda &b, const TRelElemento &e, TDataSet *dados) const;
  QVariant ValorElemento(Execucao &ex, const TRelElemento &e, TDataSet *dados) const;
  int GuardarImagem(const QImage &img);

  QString m_titulo;
  Papel m_papel = Papel::A4;
  QPageLayout::Orientation m_orientacao = QPageLayout::Portrait;
  double m_margem = 10;
  std::vector<std::unique_ptr<TRelBanda>> m_bandas;
  std::vector<TRelBanda *> m_grupos;
  std::vector<std::unique_ptr<TRelBanda>> m_subs;
  std::vector<TRelPagina> m_paginas;
  std::vector<QImage> m_imagens;
  bool m_preparado = false;
};
