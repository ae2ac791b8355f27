#include "platform/report/Relatorio.h"

#include "core/Clock.h"
#include "core/Currency.h"
#include "platform/db/DataSet.h"
#include "platform/report/Formatador.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPageSize>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kMmPorPonto = 25.4 / 72.0;

// Measures at a fine resolution so that hinting hardly changes the widths the printer will draw.
constexpr double kDpiMedida = 1200;
const QImage &SuperficieMedida();

// The pitch the painter lays lines out at: the font's own line spacing where there are font
// metrics (a face with tall accents needs more than 1.2 em, and a box sized at 1.2 em cut its last
// line through the middle), never less than 1.2 em.
double AlturaLinha(const QFont &f)
{
  const double minima = f.pointSizeF() * 1.2 * kMmPorPonto;
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return minima;
  return std::max(minima, QFontMetricsF(f, &SuperficieMedida()).lineSpacing() * 25.4 / kDpiMedida);
}

// Without a GUI application there are no font metrics: fixed-pitch letters are then taken at 0.6 em
// and other fonts at about half an em.
double LarguraLetra(const QFont &f)
{
  const bool fixa = f.family().contains(QStringLiteral("Courier"), Qt::CaseInsensitive) || f.fixedPitch();
  return f.pointSizeF() * (fixa ? 0.6 : 0.5) * kMmPorPonto;
}

const QImage &SuperficieMedida()
{
  static const QImage img = [] {
    QImage i(1, 1, QImage::Format_Mono);
    i.setDotsPerMeterX(int(std::lround(kDpiMedida / 0.0254)));
    i.setDotsPerMeterY(int(std::lround(kDpiMedida / 0.0254)));
    return i;
  }();
  return img;
}

std::function<double(QStringView)> Medidor(const QFont &f, std::optional<QFontMetricsF> &fm)
{
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    fm.emplace(f, &SuperficieMedida());
    return [&fm](QStringView t) { return fm->horizontalAdvance(t.toString()) * 25.4 / kDpiMedida; };
  }
  const double letra = LarguraLetra(f);
  return [letra](QStringView t) { return double(t.size()) * letra; };
}

// Breaks each paragraph at blanks so that every line fits the width; a word wider than the line is
// cut where it stops fitting.
QStringList Quebrar(const QString &texto, const QFont &f, double largura)
{
  std::optional<QFontMetricsF> fm;
  const std::function<double(QStringView)> medir = Medidor(f, fm);
  QStringList linhas;
  for (QString par : texto.split(u'\n')) {
    if (par.endsWith(u'\r'))
      par.chop(1);
    QStringView resto(par);
    while (medir(resto) > largura) {
      // The longest prefix that fits, then back to its last blank when there is one.
      qsizetype cabe = 1;
      qsizetype lo = 1, hi = resto.size();
      while (lo <= hi) {
        const qsizetype meio = (lo + hi) / 2;
        if (medir(resto.left(meio)) <= largura) {
          cabe = meio;
          lo = meio + 1;
        } else {
          hi = meio - 1;
        }
      }
      qsizetype corte = cabe;
      if (cabe < resto.size() && resto[cabe] != u' ') {
        const qsizetype branco = resto.left(cabe).lastIndexOf(u' ');
        if (branco > 0)
          corte = branco;
      }
      linhas << resto.left(corte).toString();
      resto = resto.mid(corte).trimmed();
    }
    linhas << resto.toString();
  }
  return linhas;
}

// The page count goes where the text holds "[TotalPages#]", else after the text.
QString ComTotal(const QString &texto, int total)
{
  if (texto.contains(QStringLiteral("[TotalPages#]")))
    return QString(texto).replace(QStringLiteral("[TotalPages#]"), QString::number(total));
  return texto + QString::number(total);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TRelElemento &TRelBanda::Adicionar(const TRelElemento &e)
{
  m_elementos.push_back(e);
  return m_elementos.back();
}

TRelElemento &TRelBanda::Rotulo(const QString &nome, const QRectF &area, const QString &texto)
{
  TRelElemento e;
  e.nome = nome;
  e.area = area;
  e.texto = texto;
  return Adicionar(e);
}

TRelElemento &TRelBanda::Campo(const QString &nome, const QRectF &area, const QString &campo, const QString &mascara)
{
  TRelElemento e;
  e.tipo = TRelTipoElemento::Campo;
  e.nome = nome;
  e.area = area;
  e.campo = campo;
  e.mascara = mascara;
  return Adicionar(e);
}

TRelElemento *TRelBanda::Elemento(const QString &nome)
{
  for (auto &e : m_elementos)
    if (e.nome == nome)
      return &e;
  return nullptr;
}

TRelBanda &TRelBanda::AdicionarFilho(const QString &nome, double altura)
{
  m_filhos.push_back(std::make_unique<TRelBanda>(m_tipo, nome, altura));
  TRelBanda *ultimo = this;
  while (ultimo->m_filho)
    ultimo = ultimo->m_filho;
  ultimo->m_filho = m_filhos.back().get();
  return *m_filhos.back();
}

// ---------------------------------------------------------------------------------------------

struct TRelatorio::Execucao
{
  int pagina = -1;
  double y = 0;             // mm below the top margin
  double inicioCorpo = 0;   // y where the body of the current page starts
  double rodape = 0;        // height kept for the page footer
  QDateTime agora;
  std::unordered_map<const TRelBanda *, int> impressoes;
  std::vector<TRelElemento *> totais;
  std::unordered_map<const TRelElemento *, std::pair<Currency, int>> acumulado;
  std::vector<TRelBanda *> gruposAbertos;
  TDataSet *dadosDetalhe = nullptr;
  // The rows of each sub-detail by their link value, read once a run: a walk over every row for each
  // master row would grow with the product of the two.
  std::unordered_map<const TRelBanda *, QHash<QString, std::vector<int>>> ligacoes;
  bool colunasImpressas = false;
  bool repetindo = false;
};

TRelatorio::TRelatorio() = default;
TRelatorio::~TRelatorio() = default;

TRelBanda &TRelatorio::AdicionarBanda(TRelTipoBanda tipo, const QString &nome, double altura)
{
  m_bandas.push_back(std::make_unique<TRelBanda>(tipo, nome, altura));
  return *m_bandas.back();
}

TRelBanda *TRelatorio::Banda(const QString &nome) const
{
  std::function<TRelBanda *(TRelBanda *)> procurar = [&](TRelBanda *b) -> TRelBanda * {
    for (; b; b = b->m_filho)
      if (b->Nome() == nome)
        return b;
    return nullptr;
  };
  for (const auto &b : m_bandas)
    if (auto *r = procurar(b.get()))
      return r;
  for (const auto &b : m_subs)
    if (auto *r = procurar(b.get()))
      return r;
  return nullptr;
}

TRelBanda &TRelatorio::AdicionarGrupo(const QString &nome, std::function<QVariant(TDataSet &)> expressao,
                                      double alturaCabecalho, double alturaRodape)
{
  auto &cab = AdicionarBanda(TRelTipoBanda::CabecalhoGrupo, nome, alturaCabecalho);
  cab.Expressao = std::move(expressao);
  cab.Rodape = &AdicionarBanda(TRelTipoBanda::RodapeGrupo, nome + QStringLiteral("Rodape"), alturaRodape);
  m_grupos.push_back(&cab);
  return cab;
}

TRelBanda &TRelatorio::AdicionarSubDetalhe(TRelBanda &pai, const QString &nome, double altura, TDataSet &dados,
                                           const QString &campoMestre, const QString &campoDetalhe)
{
  m_subs.push_back(std::make_unique<TRelBanda>(TRelTipoBanda::SubDetalhe, nome, altura));
  auto &sub = *m_subs.back();
  sub.Dados = &dados;
  sub.CampoMestre = campoMestre;
  sub.CampoDetalhe = campoDetalhe;
  pai.SubDetalhes.push_back(&sub);
  return sub;
}

TRelElemento *TRelatorio::Elemento(const QString &nome) const
{
  std::function<TRelElemento *(TRelBanda *)> procurar = [&](TRelBanda *b) -> TRelElemento * {
    for (; b; b = b->m_filho)
      if (auto *e = b->Elemento(nome))
        return e;
    return nullptr;
  };
  for (const auto &b : m_bandas)
    if (auto *e = procurar(b.get()))
      return e;
  for (const auto &b : m_subs)
    if (auto *e = procurar(b.get()))
      return e;
  return nullptr;
}

QSizeF TRelatorio::TamanhoPagina() const
{
  const QSizeF s = m_papel == Papel::A4 ? QSizeF(210, 297) : m_papel == Papel::A5 ? QSizeF(148, 210) : QSizeF(215.9, 279.4);
  return m_orientacao == QPageLayout::Portrait ? s : s.transposed();
}

QPageSize::PageSizeId TRelatorio::PapelQt() const
{
  return m_papel == Papel::A4 ? QPageSize::A4 : m_papel == Papel::A5 ? QPageSize::A5 : QPageSize::Letter;
}

double TRelatorio::Disponivel(const Execucao &ex) const
{
  return TamanhoPagina().height() - 2 * m_margem - ex.rodape - ex.y;
}

int TRelatorio::GuardarImagem(const QImage &img)
{
  for (size_t i = 0; i < m_imagens.size(); ++i)
    if (m_imagens[i].cacheKey() == img.cacheKey())
      return int(i);
  m_imagens.push_back(img);
  return int(m_imagens.size()) - 1;
}

double TRelatorio::AlturaMemo(const TRelElemento &e, const QString &texto) const
{
  return Quebrar(texto, e.fonte, e.area.width()).size() * AlturaLinha(e.fonte);
}

double LarguraTextoRelatorio(const QString &texto, const QFont &fonte)
{
  std::optional<QFontMetricsF> fm;
  return Medidor(fonte, fm)(texto);
}

QString TRelatorio::TextoElemento(Execucao &ex, TRelBanda &, const TRelElemento &e, TDataSet *dados) const
{
  switch (e.tipo) {
  case TRelTipoElemento::Campo: {
    TField *f = dados ? dados->FindField(e.campo) : nullptr;
    return f ? FormatarValor(f->Value(), e.mascara) : QString();
  }
  case TRelTipoElemento::CodigoBarras: {
    if (e.campo.isEmpty())
      return e.texto;
    TField *f = dados ? dados->FindField(e.campo) : nullptr;
    return f ? f->AsString().trimmed() : QString();
  }
  case TRelTipoElemento::DataHora:
    return FormatarData(ex.agora, e.mascara.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : e.mascara);
  case TRelTipoElemento::Pagina:
    if (e.texto.contains(QStringLiteral("[Page#]")))
      return QString(e.texto).replace(QStringLiteral("[Page#]"), QString::number(ex.pagina + 1));
    return e.texto + QString::number(ex.pagina + 1);
  case TRelTipoElemento::TotalPaginas:
    return QString(e.texto).replace(QStringLiteral("[Page#]"), QString::number(ex.pagina + 1));
  case TRelTipoElemento::Soma: {
    const auto it = ex.acumulado.find(&e);
    const double v = it == ex.acumulado.end() ? 0.0 : it->second.first.ToDouble();
    return e.mascara.isEmpty() ? FormatarValor(v, {}) : FormatarNumero(v, e.mascara);
  }
  case TRelTipoElemento::Contagem: {
    const auto it = ex.acumulado.find(&e);
    const int n = it == ex.acumulado.end() ? 0 : it->second.second;
    return e.texto + QString::number(n);
  }
  default:
    return e.texto;
  }
}

QVariant TRelatorio::ValorElemento(Execucao &ex, const TRelElemento &e, TDataSet *dados) const
{
  switch (e.tipo) {
  case TRelTipoElemento::Campo: {
    TField *f = dados ? dados->FindField(e.campo) : nullptr;
    if (!f)
      return {};
    if (f->IsNull())
      return {};
    if (f->IsInteger())
      return f->AsInteger();
    if (f->IsNumeric())
      return f->Value().typeId() == QMetaType::QString ? QVariant::fromValue(f->AsCurrency()) : QVariant(f->AsFloat());
    return f->IsDateTime() ? QVariant(f->AsDateTime()) : QVariant();
  }
  case TRelTipoElemento::Soma: {
    const auto it = ex.acumulado.find(&e);
    return QVariant::fromValue(it == ex.acumulado.end() ? Currency() : it->second.first);
  }
  case TRelTipoElemento::Contagem: {
    if (!e.texto.isEmpty())
      return {};
    const auto it = ex.acumulado.find(&e);
    return it == ex.acumulado.end() ? 0 : it->second.second;
  }
  case TRelTipoElemento::Rotulo:
    return e.valor;
  default:
    return {};
  }
}

void TRelatorio::NovaPagina(Execucao &ex)
{
  if (ex.pagina >= 0)
    FecharPagina(ex);
  m_paginas.emplace_back();
  ex.pagina = int(m_paginas.size()) - 1;
  ex.y = 0;
  ex.rodape = 0;
  for (const auto &b : m_bandas)
    if (b->Tipo() == TRelTipoBanda::RodapePagina && b->Habilitada())
      ex.rodape += b->Altura();
  if (ex.pagina == 0)
    for (const auto &b : m_bandas)
      if (b->Tipo() == TRelTipoBanda::Titulo)
        Imprimir(ex, *b, nullptr);
  for (const auto &b : m_bandas)
    if (b->Tipo() == TRelTipoBanda::CabecalhoPagina)
      Imprimir(ex, *b, ex.dadosDetalhe);
  ex.inicioCorpo = ex.y;
  if (!ex.repetindo) {
    ex.repetindo = true;
    for (TRelBanda *g : ex.gruposAbertos)
      if (g->RepetirNovaPagina)
        Imprimir(ex, *g, ex.dadosDetalhe);
    ex.repetindo = false;
  }
  ex.inicioCorpo = ex.y;
}

void TRelatorio::FecharPagina(Execucao &ex)
{
  ex.y = TamanhoPagina().height() - 2 * m_margem - ex.rodape;
  ex.rodape = 0;
  for (const auto &b : m_bandas)
    if (b->Tipo() == TRelTipoBanda::RodapePagina)
      Imprimir(ex, *b, ex.dadosDetalhe);
}

void TRelatorio::Imprimir(Execucao &ex, TRelBanda &b, TDataSet *dados)
{
  bool imprimir = b.Habilitada();
  if (imprimir && b.AntesImprimir)
    imprimir = b.AntesImprimir(b, ++ex.impressoes[&b]);
  if (imprimir && b.Altura() > 0) {
    if (b.NovaPagina && ex.pagina >= 0)
      NovaPagina(ex);
    // Texts first: memos may stretch the band.
    std::vector<QString> textos;
    std::vector<QVariant> valores;
    textos.reserve(b.m_elementos.size());
    valores.reserve(b.m_elementos.size());
    double altura = b.Altura();
    for (const auto &e : b.m_elementos) {
      textos.push_back(e.visivel ? TextoElemento(ex, b, e, dados) : QString());
      valores.push_back(e.visivel && !textos.back().isEmpty() ? ValorElemento(ex, e, dados) : QVariant());
      if (e.visivel && e.tipo == TRelTipoElemento::Memo)
        altura = std::max(altura, e.area.top() + AlturaMemo(e, textos.back()));
    }
    if (altura > Disponivel(ex) && ex.y > ex.inicioCorpo && b.Tipo() != TRelTipoBanda::RodapePagina)
      NovaPagina(ex);

    const double x0 = m_margem, y0 = m_margem + ex.y;
    auto &itens = m_paginas[size_t(ex.pagina)].itens;
    if (b.fundo.isValid()) {
      TRelItem r;
      r.tipo = TRelItem::Retangulo;
      r.area = QRectF(x0, y0, TamanhoPagina().width() - 2 * m_margem, std::min(altura, b.Altura()));
      r.fundo = b.fundo;
      itens.push_back(r);
    }
    // Memo lines that do not fit go on to the next pages.
    struct Resto { const TRelElemento *e; QStringList linhas; };
    std::vector<Resto> restos;
    for (size_t i = 0; i < b.m_elementos.size(); ++i) {
      const auto &e = b.m_elementos[i];
      if (!e.visivel)
        continue;
      TRelItem it;
      it.area = e.area.translated(x0, y0);
      it.texto = textos[i];
      it.valor = valores[i];
      it.mascara = e.mascara;
      it.fonte = e.fonte;
      it.alinhamento = e.alinhamento;
      it.cor = e.cor;
      it.fundo = e.fundo;
      it.borda = e.borda;
      switch (e.tipo) {
      case TRelTipoElemento::Imagem:
        if (e.imagem.isNull())
          continue;
        it.tipo = TRelItem::Imagem;
        it.imagem = GuardarImagem(e.imagem);
        break;
      case TRelTipoElemento::Linha:
        it.tipo = TRelItem::Linha;
        break;
      case TRelTipoElemento::CodigoBarras: {
        if (textos[i].isEmpty())
          continue;
        const TBarrasCodigo cb = GerarCodigoBarras(e.simbologia, textos[i]);
        const double modulo = it.area.width() / cb.largura;
        for (const QRectF &barra : cb.barras) {
          TRelItem bar;
          bar.tipo = TRelItem::Retangulo;
          bar.area = QRectF(it.area.x() + barra.x() * modulo, it.area.y(), barra.width() * modulo, it.area.height());
          bar.fundo = e.cor.isValid() ? e.cor : QColor(Qt::black);
          itens.push_back(bar);
        }
        continue;
      }
      case TRelTipoElemento::Quadro:
        it.tipo = TRelItem::Retangulo;
        it.borda = true;
        break;
      case TRelTipoElemento::Vertical:
        it.tipo = TRelItem::Vertical;
        break;
      case TRelTipoElemento::TotalPaginas:
        it.tipo = TRelItem::TotalPaginas;
        break;
      case TRelTipoElemento::Memo: {
        QStringList linhas = Quebrar(textos[i], e.fonte, e.area.width());
        const double lh = AlturaLinha(e.fonte);
        const int cabem = std::max(1, int((Disponivel(ex) - e.area.top()) / lh));
        if (linhas.size() > cabem) {
          restos.push_back({&e, linhas.mid(cabem)});
          linhas = linhas.mid(0, cabem);
        }
        it.area.setHeight(linhas.size() * lh);
        it.texto = linhas.join(u'\n');
        it.alinhamento = e.alinhamento | Qt::AlignTop;
        break;
      }
      default:
        break;
      }
      itens.push_back(it);
    }
    ex.y += altura;
    while (!restos.empty()) {
      NovaPagina(ex);
      std::vector<Resto> proximos;
      double usado = 0;
      for (auto &r : restos) {
        const double lh = AlturaLinha(r.e->fonte);
        const int cabem = std::max(1, int(Disponivel(ex) / lh));
        TRelItem it;
        it.area = QRectF(m_margem + r.e->area.left(), m_margem + ex.y, r.e->area.width(),
                         std::min<qsizetype>(cabem, r.linhas.size()) * lh);
        it.texto = r.linhas.mid(0, cabem).join(u'\n');
        it.fonte = r.e->fonte;
        it.alinhamento = r.e->alinhamento | Qt::AlignTop;
        it.cor = r.e->cor;
        m_paginas[size_t(ex.pagina)].itens.push_back(it);
        usado = std::max(usado, it.area.height());
        if (r.linhas.size() > cabem)
          proximos.push_back({r.e, r.linhas.mid(cabem)});
      }
      ex.y += usado;
      restos = std::move(proximos);
    }
  }
  if (b.m_filho)
    Imprimir(ex, *b.m_filho, dados);
}

void TRelatorio::ImprimirSubDetalhes(Execucao &ex, TRelBanda &pai)
{
  for (TRelBanda *sub : pai.SubDetalhes) {
    TDataSet *ds = sub->Dados;
    if (!ds || !pai.Dados)
      continue;
    const QString chave = pai.Dados->FieldByName(sub->CampoMestre).AsString();
    TField &ligacao = ds->FieldByName(sub->CampoDetalhe);
    std::vector<int> linhas;
    if (ds->MasterSource()) {
      // A detail that reads its rows again for each master row.
      for (ds->First(); !ds->Eof(); ds->Next())
        if (ligacao.AsString() == chave)
          linhas.push_back(ds->RecNo());
    } else {
      auto indice = ex.ligacoes.find(sub);
      if (indice == ex.ligacoes.end()) {
        QHash<QString, std::vector<int>> porChave;
        for (ds->First(); !ds->Eof(); ds->Next())
          porChave[ligacao.AsString()].push_back(ds->RecNo());
        indice = ex.ligacoes.emplace(sub, std::move(porChave)).first;
      }
      const auto achado = indice->second.constFind(chave);
      if (achado != indice->second.constEnd())
        linhas = *achado;
    }
    bool algum = false;
    for (const int rec : linhas) {
      ds->SetRecNo(rec);
      algum = true;
      for (TRelElemento *t : ex.totais)
        if (t->bandaDados == sub->Nome()) {
          auto &a = ex.acumulado[t];
          if (t->tipo == TRelTipoElemento::Soma)
            a.first += Currency::FromDouble(ds->FieldByName(t->campo).AsFloat());
          ++a.second;
        }
      Imprimir(ex, *sub, ds);
      ImprimirSubDetalhes(ex, *sub);
      ds->SetRecNo(rec);
    }
    if (algum && sub->RodapeSubDetalhe) {
      Imprimir(ex, *sub->RodapeSubDetalhe, ds);
      for (auto &e : sub->RodapeSubDetalhe->m_elementos)
        if (e.escopo == TRelEscopo::Grupo)
          ex.acumulado.erase(&e);
    }
  }
}

void TRelatorio::ImprimirDados(Execucao &ex, TRelBanda &detalhe, int)
{
  TDataSet *ds = detalhe.Dados;
  auto fecharGrupo = [&](TRelBanda *g) {
    if (!g->Rodape)
      return;
    Imprimir(ex, *g->Rodape, ds);
    for (TRelBanda *b = g->Rodape; b; b = b->m_filho)
      for (auto &e : b->m_elementos)
        if (e.escopo == TRelEscopo::Grupo)
          ex.acumulado.erase(&e);
  };
  auto abrirGrupo = [&](TRelBanda *g) {
    if (g->ManterJunto && g->Altura() + detalhe.Altura() > Disponivel(ex) && ex.y > ex.inicioCorpo)
      NovaPagina(ex);
    Imprimir(ex, *g, ds);
    ex.gruposAbertos.push_back(g);
  };
  auto colunas = [&](bool porGrupo) {
    for (const auto &b : m_bandas)
      if (b->Tipo() == TRelTipoBanda::CabecalhoColunas && b->ColunasPorGrupo == porGrupo)
        Imprimir(ex, *b, ds);
  };
  colunas(false);
  if (!ds) {
    Imprimir(ex, detalhe, nullptr);
    return;
  }
  std::vector<QVariant> anteriores;
  int linha = 0;
  for (ds->First(); !ds->Eof(); ds->Next(), ++linha) {
    std::vector<QVariant> valores;
    valores.reserve(m_grupos.size());
    for (TRelBanda *g : m_grupos)
      valores.push_back(g->Expressao ? g->Expressao(*ds) : QVariant());
    size_t muda = m_grupos.size();
    if (linha == 0)
      muda = 0;
    else
      for (size_t k = 0; k < valores.size(); ++k)
        if (valores[k] != anteriores[k]) {
          muda = k;
          break;
        }
    if (linha > 0 && muda < m_grupos.size()) {
      // Footers show the last row of their group.
      const int rec = ds->RecNo();
      ds->SetRecNo(rec - 1);
      for (size_t k = m_grupos.size(); k-- > muda;) {
        ex.gruposAbertos.pop_back();
        fecharGrupo(m_grupos[k]);
      }
      ds->SetRecNo(rec);
    }
    if (muda < m_grupos.size()) {
      for (size_t k = muda; k < m_grupos.size(); ++k)
        abrirGrupo(m_grupos[k]);
      colunas(true);
    }
    anteriores = std::move(valores);
    for (TRelElemento *t : ex.totais)
      if (t->bandaDados.isEmpty() || t->bandaDados == detalhe.Nome()) {
        auto &a = ex.acumulado[t];
        if (t->tipo == TRelTipoElemento::Soma)
          a.first += Currency::FromDouble(ds->FieldByName(t->campo).AsFloat());
        ++a.second;
      }
    Imprimir(ex, detalhe, ds);
    ImprimirSubDetalhes(ex, detalhe);
  }
  if (linha > 0) {
    ds->Last();
    while (!ex.gruposAbertos.empty()) {
      TRelBanda *g = ex.gruposAbertos.back();
      ex.gruposAbertos.pop_back();
      fecharGrupo(g);
    }
  }
}

void TRelatorio::Prepare()
{
  m_paginas.clear();
  m_imagens.clear();
  m_preparado = false;
  if (AntesImprimir)
    AntesImprimir(*this);
  Execucao ex;
  ex.agora = vz::Now();
  auto juntar = [&](TRelBanda *b) {
    for (; b; b = b->m_filho)
      for (auto &e : b->m_elementos)
        if (e.tipo == TRelTipoElemento::Soma || e.tipo == TRelTipoElemento::Contagem)
          ex.totais.push_back(&e);
  };
  for (const auto &b : m_bandas)
    juntar(b.get());
  for (const auto &b : m_subs) {
    juntar(b.get());
    juntar(b->RodapeSubDetalhe);
  }
  TRelBanda *detalhe = nullptr;
  for (const auto &b : m_bandas)
    if (b->Tipo() == TRelTipoBanda::Detalhe) {
      detalhe = b.get();
      break;
    }
  ex.dadosDetalhe = detalhe ? detalhe->Dados : nullptr;
  const bool vazio = ex.dadosDetalhe && ex.dadosDetalhe->IsEmpty();
  if (vazio && !ImprimirSeVazio) {
    m_preparado = true;
    return;
  }
  NovaPagina(ex);
  if (detalhe)
    ImprimirDados(ex, *detalhe, 0);
  for (const auto &b : m_bandas)
    if (b->Tipo() == TRelTipoBanda::Sumario)
      Imprimir(ex, *b, ex.dadosDetalhe);
  FecharPagina(ex);
  m_preparado = true;
}

// ---------------------------------------------------------------------------------------------

void TRelatorio::PintarPagina(int i, QPainter &p) const
{
  const TRelPagina &pg = Pagina(i);
  const double k = p.device()->logicalDpiX() / 25.4;
  auto px = [k](const QRectF &r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
  p.save();
  for (const TRelItem &it : pg.itens) {
    const QRectF r = px(it.area);
    switch (it.tipo) {
    case TRelItem::Retangulo:
      if (it.fundo.isValid())
        p.fillRect(r, it.fundo);
      if (it.borda) {
        p.setPen(QPen(it.cor.isValid() ? it.cor : Qt::black, 0.2 * k));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
      }
      break;
    case TRelItem::Linha:
      p.setPen(QPen(it.cor.isValid() ? it.cor : Qt::black, 0.2 * k));
      p.drawLine(r.topLeft(), r.topRight());
      break;
    case TRelItem::Imagem: {
      const QImage &img = m_imagens.at(size_t(it.imagem));
      const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
      p.drawImage(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
      break;
    }
    default: {
      if (it.fundo.isValid())
        p.fillRect(r, it.fundo);
      p.setFont(it.fonte);
      p.setPen(it.cor.isValid() ? it.cor : Qt::black);
      QString texto = it.texto;
      if (it.tipo == TRelItem::TotalPaginas)
        texto = ComTotal(texto, PageCount());
      else if (it.tipo == TRelItem::Vertical)
        texto = texto.split(QString(), Qt::SkipEmptyParts).join(u'\n');
      p.drawText(r, int(it.alinhamento), texto);
      if (it.borda)
        p.drawRect(r);
    }
    }
  }
  p.restore();
}

QImage TRelatorio::ImagemPagina(int i, double dpi) const
{
  const QSizeF mm = TamanhoPagina();
  QImage img(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
  img.setDotsPerMeterX(int(dpi / 0.0254));
  img.setDotsPerMeterY(int(dpi / 0.0254));
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  PintarPagina(i, p);
  return img;
}

QList<QStringList> TRelatorio::Linhas(int i) const
{
  QList<QStringList> linhas;
  for (const auto &l : LinhasPosicionadas(i)) {
    QStringList textos;
    for (const auto &t : l)
      textos << t.second;
    linhas << textos;
  }
  return linhas;
}

QList<QList<QPair<double, QString>>> TRelatorio::LinhasPosicionadas(int i) const
{
  QList<QList<QPair<double, QString>>> linhas;
  for (const auto &l : LinhasCelulas(i)) {
    QList<QPair<double, QString>> textos;
    for (const TRelCelula &c : l)
      textos << qMakePair(c.x, c.texto);
    linhas << textos;
  }
  return linhas;
}

QList<QList<TRelCelula>> TRelatorio::LinhasCelulas(int i) const
{
  std::map<long, std::vector<TRelCelula>> porTopo;
  for (const TRelItem &it : Pagina(i).itens) {
    if (it.tipo != TRelItem::Texto && it.tipo != TRelItem::TotalPaginas && it.tipo != TRelItem::Vertical)
      continue;
    QString texto = it.tipo == TRelItem::TotalPaginas ? ComTotal(it.texto, PageCount()) : it.texto;
    if (texto.isEmpty())
      continue;
    // A memo's lines are lines of their own.
    const QStringList partes = texto.split(u'\n');
    const double lh = partes.size() > 1 ? AlturaLinha(it.fonte) : 0;
    for (int k = 0; k < partes.size(); ++k)
      porTopo[std::lround((it.area.top() + k * lh) * 2)].push_back(
          {it.area.left() - m_margem, partes[k], partes.size() > 1 ? QVariant() : it.valor, it.mascara});
  }
  QList<QList<TRelCelula>> linhas;
  for (auto &[topo, textos] : porTopo) {
    std::stable_sort(textos.begin(), textos.end(), [](const auto &a, const auto &b) { return a.x < b.x; });
    linhas << QList<TRelCelula>(textos.begin(), textos.end());
  }
  return linhas;
}

QStringList TRelatorio::Textos(int i) const
{
  QStringList todos;
  for (const QStringList &l : Linhas(i))
    todos << l;
  return todos;
}
