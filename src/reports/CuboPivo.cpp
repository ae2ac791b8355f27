/*
 * Holds source rows as typed columns and turns them into a cross table of aggregates served
 * through a Qt table model. Loading replaces m_colunas and field changes edit m_campos; a change
 * that affects the result calls Invalidar, which runs Recalcular at once or leaves it to the
 * EndUpdate that closes the batch. Recalcular gives grouped and filtered values integer codes,
 * turns each kept row into a row key and a column key, and adds its data values to accumulators,
 * totals included. The model methods and Celulas then read that stored result, and Resultado picks
 * the summary at reading time. Layout and RestaurarLayout carry the arrangement, not the rows, as
 * JSON.
 */
#include "reports/CuboPivo.h"

#include "core/Exceptions.h"
#include "platform/report/PlanilhaXls.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QString kTotalGeral = u"Total Geral"_s;
// The JSON key that marks a layout as ours; RestaurarLayout accepts it only with the value 1, and
// looks for this text to tell a damaged layout from foreign text.
const QString kMarcaLayout = u"vz-cubo"_s;

bool TipoNumerico(QMetaType::Type t) { return TipoNumericoPlanilha(int(t)); }

// Null becomes the empty text, so in a text column nulls and empty strings share one code and form
// one group.
QString TextoDeValor(const QVariant &v)
{
  if (v.isNull())
    return {};
  switch (v.typeId()) {
  case QMetaType::QDate:
    return v.toDate().toString(u"dd/MM/yyyy"_s);
  case QMetaType::QDateTime:
    return v.toDateTime().toString(u"dd/MM/yyyy hh:mm:ss"_s);
  default:
    return v.toString();
  }
}

// Layout writes these names and RestaurarLayout matches them, so changing one makes the layouts
// already saved lose that field's area.
const QList<std::pair<TAreaCubo, QString>> &NomesAreas()
{
  static const QList<std::pair<TAreaCubo, QString>> nomes{
    {TAreaCubo::Filtro, u"filtro"_s}, {TAreaCubo::Linha, u"linha"_s}, {TAreaCubo::Coluna, u"coluna"_s},
    {TAreaCubo::Dados, u"dados"_s}};
  return nomes;
}

// Texts of a coded text column, sorted as the operator reads them; codes renumbered to match.
void OrdenarTextos(QStringList &textos, std::vector<int32_t> &codigos)
{
  // Numeric mode compares digit runs as numbers, so "2" sorts before "10".
  QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
  c.setNumericMode(true);
  std::vector<int> ordem(size_t(textos.size()));
  // ordem lists old codes in sorted order and novo is its inverse, old code to new. Texts b, a
  // with codes 0, 1, 0 give ordem 1, 0 and novo 1, 0, so the codes become 1, 0, 1 over the texts
  // a, b.
  std::iota(ordem.begin(), ordem.end(), 0);
  std::sort(ordem.begin(), ordem.end(), [&](int a, int b) { return c.compare(textos[a], textos[b]) < 0; });
  std::vector<int32_t> novo(ordem.size());
  QStringList ordenados;
  ordenados.reserve(textos.size());
  for (size_t i = 0; i < ordem.size(); ++i) {
    novo[size_t(ordem[i])] = int32_t(i);
    ordenados << textos[ordem[i]];
  }
  for (int32_t &k : codigos)
    k = novo[size_t(k)];
  textos = ordenados;
}

} // namespace

TCuboPivo::TCuboPivo(QObject *parent) : QAbstractTableModel(parent) {}
TCuboPivo::~TCuboPivo() = default;

QString TCuboPivo::NomeArea(TAreaCubo area)
{
  for (const auto &[a, n] : NomesAreas())
    if (a == area)
      return n;
  return {};
}

// Brazilian format: 1234 as a whole number gives "1.234", and 1234.5 otherwise gives "1.234,50".
// The 9e15 limit stays below 2^53, up to which a double holds every whole number exactly; larger
// values take the two-decimal form.
QString TCuboPivo::TextoNumero(double valor, bool inteiro)
{
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  if (inteiro && std::abs(valor) < 9e15)
    return br.toString(qint64(std::llround(valor)));
  return br.toString(valor, 'f', 2);
}

// The fields stay, but with no source columns none of them takes part, so the recomputed table is
// just the "Total Geral" row with one label column.
void TCuboPivo::LimparLinhas()
{
  m_colunas.clear();
  m_linhas = 0;
  m_calculos = 0;
  Invalidar();
}

// Builds the new columns aside and moves them in only after the last row is read, so an exception
// while reading leaves the old rows in place. Column types come from the query's record, not from
// the values.
void TCuboPivo::CarregarLinhas(QSqlQuery &consulta)
{
  std::vector<TColuna> colunas;
  const QSqlRecord rec = consulta.record();
  std::vector<QHash<QString, int32_t>> dicionarios(size_t(rec.count()));
  for (int i = 0; i < rec.count(); ++i) {
    TColuna c;
    c.Nome = rec.fieldName(i);
    c.Numerica = TipoNumerico(QMetaType::Type(rec.field(i).metaType().id()));
    // Text columns are coded while they are read, so Codificar returns at once for them; numeric
    // columns wait until they group or filter.
    c.Codificada = !c.Numerica;
    colunas.push_back(std::move(c));
  }
  qsizetype n = 0;
  while (consulta.next()) {
    for (int i = 0; i < int(colunas.size()); ++i) {
      TColuna &c = colunas[size_t(i)];
      const QVariant v = consulta.value(i);
      if (c.Numerica) {
        c.Nulos.push_back(v.isNull() ? 1 : 0);
        // A null is stored as 0 to keep Numeros aligned with the row numbers; Nulos tells it from
        // a real zero. Since 0 is whole, nulls do not clear Inteira.
        const double x = v.isNull() ? 0.0 : v.toDouble();
        c.Numeros.push_back(x);
        c.Inteira = c.Inteira && x == std::floor(x);
      } else {
        const QString t = TextoDeValor(v);
        auto &d = dicionarios[size_t(i)];
        // The dictionary gives each new text the next code in order of arrival; OrdenarTextos
        // renumbers them once all rows are in.
        auto it = d.constFind(t);
        if (it == d.cend()) {
          it = d.insert(t, int32_t(c.Textos.size()));
          c.Textos << t;
        }
        c.Codigos.push_back(*it);
      }
    }
    ++n;
  }
  for (TColuna &c : colunas)
    if (!c.Numerica)
      OrdenarTextos(c.Textos, c.Codigos);
  m_colunas = std::move(colunas);
  m_linhas = n;
  // Reset before Invalidar, so the computation caused by the load itself counts as the first one,
  // at once or at the end of the batch.
  m_calculos = 0;
  Invalidar();
}

// With no typed record to ask, a column is numeric when none of its non-null values has another
// type; a single text value makes the whole column text. A column of nulls counts as numeric,
// while without rows every column is text. A row shorter than nomes reads as null in the columns
// it lacks.
void TCuboPivo::CarregarLinhas(const QStringList &nomes, const QList<QVariantList> &linhas)
{
  std::vector<TColuna> colunas;
  for (int i = 0; i < nomes.size(); ++i) {
    TColuna c;
    c.Nome = nomes[i];
    bool numerica = !linhas.isEmpty();
    for (const QVariantList &l : linhas)
      if (!l.value(i).isNull() && !TipoNumerico(QMetaType::Type(l.value(i).typeId())))
        numerica = false;
    c.Numerica = numerica;
    c.Codificada = !numerica;
    QHash<QString, int32_t> d;
    for (const QVariantList &l : linhas) {
      const QVariant v = l.value(i);
      if (numerica) {
        c.Nulos.push_back(v.isNull() ? 1 : 0);
        c.Numeros.push_back(v.toDouble());
        c.Inteira = c.Inteira && v.toDouble() == std::floor(v.toDouble());
      } else {
        const QString t = TextoDeValor(v);
        auto it = d.constFind(t);
        if (it == d.cend()) {
          it = d.insert(t, int32_t(c.Textos.size()));
          c.Textos << t;
        }
        c.Codigos.push_back(*it);
      }
    }
    if (!numerica)
      OrdenarTextos(c.Textos, c.Codigos);
    colunas.push_back(std::move(c));
  }
  m_colunas = std::move(colunas);
  m_linhas = linhas.size();
  m_calculos = 0;
  Invalidar();
}

QStringList TCuboPivo::NomesFonte() const
{
  QStringList r;
  for (const TColuna &c : m_colunas)
    r << c.Nome;
  return r;
}

// Gives a numeric column its grouping codes on first use; the coded members are mutable so that
// const readers such as Valores can trigger it. Nulls take code 0 with an empty text, and the
// distinct numbers follow in ascending order. The values 5, null, 2, 5 give the texts "", "2", "5"
// and the codes 2, 0, 1, 2.
void TCuboPivo::Codificar(const TColuna &c) const
{
  if (c.Codificada)
    return;
  std::vector<double> unicos;
  unicos.reserve(c.Numeros.size());
  bool nulos = false;
  for (size_t i = 0; i < c.Numeros.size(); ++i) {
    if (c.Nulos[i])
      nulos = true;
    else
      unicos.push_back(c.Numeros[i]);
  }
  std::sort(unicos.begin(), unicos.end());
  unicos.erase(std::unique(unicos.begin(), unicos.end()), unicos.end());
  // Without nulls the numbers start at code 0, so no unused empty text appears among the column's
  // values.
  const int32_t base = nulos ? 1 : 0;
  c.Codigos.resize(c.Numeros.size());
  for (size_t i = 0; i < c.Numeros.size(); ++i)
    c.Codigos[i] = c.Nulos[i] ? 0
                              : base + int32_t(std::lower_bound(unicos.begin(), unicos.end(), c.Numeros[i]) - unicos.begin());
  c.Textos.clear();
  if (nulos)
    c.Textos << QString();
  // These texts are what Excluidos is compared with and what saved layouts hold, so they use
  // plain, locale-free formatting; changing it would stop saved exclusions from matching.
  for (double v : unicos)
    c.Textos << (v == std::floor(v) && std::abs(v) < 9e15 ? QString::number(qint64(v)) : QString::number(v, 'g', 15));
  c.Codificada = true;
}

// A field is tied to its source column by exact name only. On -1 the field stays in m_campos but
// is skipped in the computation, so it takes part again once rows with that column are loaded.
int TCuboPivo::Fonte(const QString &nome) const
{
  for (size_t i = 0; i < m_colunas.size(); ++i)
    if (m_colunas[i].Nome == nome)
      return int(i);
  return -1;
}

void TCuboPivo::LimparCampos()
{
  m_campos.clear();
  Invalidar();
  emit CamposAlterados();
}

// The returned reference holds only until the field list grows or is cleared. Writing through it
// does not call Invalidar, so such a change reaches the table at the next recomputation.
TCampoCubo &TCuboPivo::AdicionarCampo(const QString &nome, const QString &caption)
{
  TCampoCubo c;
  c.Nome = nome;
  c.Caption = caption;
  c.Area = TAreaCubo::Filtro;
  // The count of all fields is above every index in use, which puts the new field last in the
  // filter area even if it leaves a gap in the numbering.
  c.IndiceArea = int(m_campos.size());
  c.Tag = c.IndiceArea;
  if (caption == u"Valor Un"_s)
    c.Sumario = TSumarioCubo::Media;
  m_campos.append(c);
  Invalidar();
  emit CamposAlterados();
  return m_campos.last();
}

int TCuboPivo::IndiceCampo(const QString &nome) const
{
  for (int i = 0; i < m_campos.size(); ++i)
    if (m_campos[i].Nome == nome)
      return i;
  return -1;
}

QList<TCampoCubo> TCuboPivo::CamposNaArea(TAreaCubo area) const
{
  QList<TCampoCubo> r;
  for (const TCampoCubo &c : m_campos)
    if (c.Area == area)
      r << c;
  std::stable_sort(r.begin(), r.end(), [](const TCampoCubo &a, const TCampoCubo &b) { return a.IndiceArea < b.IndiceArea; });
  return r;
}

// Closes gaps in an area's numbering, giving 0, 1, 2 and so on. Equal indexes keep the order of
// m_campos, because the sort is stable. It does not mark the pivot stale; the callers do.
void TCuboPivo::Renumerar(TAreaCubo area)
{
  QList<int> ind;
  for (int i = 0; i < m_campos.size(); ++i)
    if (m_campos[i].Area == area)
      ind << i;
  std::stable_sort(ind.begin(), ind.end(), [this](int a, int b) { return m_campos[a].IndiceArea < m_campos[b].IndiceArea; });
  for (int k = 0; k < ind.size(); ++k)
    m_campos[ind[k]].IndiceArea = k;
}

void TCuboPivo::MoverCampo(const QString &nome, TAreaCubo area, int posicao)
{
  const int i = IndiceCampo(nome);
  if (i < 0)
    return;
  const TAreaCubo antiga = m_campos[i].Area;
  // The area's other fields in order, without the moved one, so posicao counts places among the
  // others. Moving C to 0 among A, B, C leaves A, B here, then gives C, A, B, numbered 0 to 2.
  QList<int> alvo;
  for (const TCampoCubo &c : CamposNaArea(area))
    if (const int k = IndiceCampo(c.Nome); k != i)
      alvo << k;
  const int destino = (posicao < 0 || posicao > alvo.size()) ? int(alvo.size()) : posicao;
  alvo.insert(destino, i);
  m_campos[i].Area = area;
  for (int k = 0; k < alvo.size(); ++k)
    m_campos[alvo[k]].IndiceArea = k;
  // The area the field left now has a gap; within the same area the loop above has already
  // renumbered everything.
  if (antiga != area)
    Renumerar(antiga);
  Invalidar();
  emit CamposAlterados();
}

void TCuboPivo::SetSumario(const QString &nome, TSumarioCubo sumario)
{
  const int i = IndiceCampo(nome);
  // An unchanged choice returns early, which spares a full recomputation and a signal.
  if (i < 0 || m_campos[i].Sumario == sumario)
    return;
  m_campos[i].Sumario = sumario;
  Invalidar();
  emit CamposAlterados();
}

void TCuboPivo::SetExcluidos(const QString &nome, const QSet<QString> &excluidos)
{
  const int i = IndiceCampo(nome);
  if (i < 0 || m_campos[i].Excluidos == excluidos)
    return;
  m_campos[i].Excluidos = excluidos;
  Invalidar();
  emit CamposAlterados();
}

// Width has no part in the sums, so the pivot is not recomputed and CamposAlterados is not
// emitted.
void TCuboPivo::SetLargura(const QString &nome, int largura)
{
  const int i = IndiceCampo(nome);
  if (i >= 0)
    m_campos[i].Largura = largura;
}

// Lists every value of the source column, including those excluded now, so a filter choice can
// offer them again. Empty when the field or its column does not exist.
QStringList TCuboPivo::Valores(const QString &nome) const
{
  const int i = IndiceCampo(nome);
  const int f = i < 0 ? -1 : Fonte(m_campos[i].Nome);
  if (f < 0)
    return {};
  Codificar(m_colunas[size_t(f)]);
  return m_colunas[size_t(f)].Textos;
}

void TCuboPivo::BeginUpdate() { ++m_lote; }

// Batches nest: only the call that brings m_lote back to 0 recomputes, and only if something
// changed meanwhile. A call with no open batch does nothing.
void TCuboPivo::EndUpdate()
{
  if (m_lote > 0 && --m_lote == 0 && m_sujo)
    Recalcular();
}

void TCuboPivo::Invalidar()
{
  m_sujo = true;
  if (m_lote == 0)
    Recalcular();
}

// Rebuilds the whole result from the columns and fields in this order: fields per area, exclusion
// flags, key ids per row, sorted keys, then accumulation. The model reset spans it all, because
// the numbers of rows and columns may both change.
void TCuboPivo::Recalcular()
{
  beginResetModel();
  m_sujo = false;
  m_fLinhas.clear();
  m_fColunas.clear();
  m_fDados.clear();
  m_chavesLinha.clear();
  m_chavesColuna.clear();
  m_acum.clear();
  m_esparso.clear();

  auto indices = [this](TAreaCubo area) {
    QList<int> r;
    for (int i = 0; i < m_campos.size(); ++i)
      if (m_campos[i].Area == area && Fonte(m_campos[i].Nome) >= 0)
        r << i;
    std::stable_sort(r.begin(), r.end(), [this](int a, int b) { return m_campos[a].IndiceArea < m_campos[b].IndiceArea; });
    return r;
  };
  m_fLinhas = indices(TAreaCubo::Linha);
  m_fColunas = indices(TAreaCubo::Coluna);
  m_fDados = indices(TAreaCubo::Dados);

  // Value filters of any area, as one flag per code.
  std::vector<std::pair<const TColuna *, std::vector<uint8_t>>> filtros;
  // Exclusions work in every area, so a field left in the filter area still removes rows. Testing
  // a flag by code avoids a text lookup for each row.
  for (const TCampoCubo &c : m_campos) {
    const int f = Fonte(c.Nome);
    if (f < 0 || c.Excluidos.isEmpty())
      continue;
    const TColuna &col = m_colunas[size_t(f)];
    Codificar(col);
    std::vector<uint8_t> fora(size_t(col.Textos.size()), 0);
    for (int k = 0; k < col.Textos.size(); ++k)
      fora[size_t(k)] = c.Excluidos.contains(col.Textos[k]) ? 1 : 0;
    filtros.emplace_back(&col, std::move(fora));
  }

  // Row and column keys: codes packed into one number while they fit, else into bytes.
  struct TNivel
  {
    std::vector<const TColuna *> Colunas;
    bool Empacotado = true;
    std::vector<quint64> Bases;
  };
  // Prepares mixed-radix packing: each base is the product of the value counts before it. Columns
  // with 3 and 4 values get bases 1 and 3, so codes 2 and 1 pack to 2 + 1*3 = 5. Once the product
  // passes 9e18, chave uses byte keys instead, before a quint64 could overflow.
  auto nivel = [this](const QList<int> &campos) {
    TNivel n;
    double produto = 1;
    for (int i : campos) {
      const TColuna &c = m_colunas[size_t(Fonte(m_campos[i].Nome))];
      Codificar(c);
      n.Colunas.push_back(&c);
      n.Bases.push_back(quint64(produto));
      produto *= double(std::max<qsizetype>(1, c.Textos.size()));
      if (produto > 9e18)
        n.Empacotado = false;
    }
    return n;
  };
  const TNivel nl = nivel(m_fLinhas);
  const TNivel nc = nivel(m_fColunas);

  struct TMapa
  {
    QHash<quint64, int32_t> Numeros;
    QHash<QByteArray, int32_t> Bytes;
    std::vector<qsizetype> Exemplo; // a source row of each key, to read its codes back
  };
  // Returns the id of a row's key, numbering new keys by first appearance. With no field in the
  // area every row gets 0 and m.Exemplo stays empty.
  auto chave = [](const TNivel &n, TMapa &m, qsizetype linha) -> int32_t {
    if (n.Colunas.empty())
      return 0;
    if (n.Empacotado) {
      quint64 k = 0;
      for (size_t j = 0; j < n.Colunas.size(); ++j)
        k += quint64(n.Colunas[j]->Codigos[size_t(linha)]) * n.Bases[j];
      auto it = m.Numeros.constFind(k);
      if (it != m.Numeros.cend())
        return *it;
      const auto id = int32_t(m.Exemplo.size());
      m.Numeros.insert(k, id);
      m.Exemplo.push_back(linha);
      return id;
    }
    QByteArray k;
    k.reserve(int(n.Colunas.size() * 4));
    for (const TColuna *c : n.Colunas) {
      const int32_t v = c->Codigos[size_t(linha)];
      k.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    auto it = m.Bytes.constFind(k);
    if (it != m.Bytes.cend())
      return *it;
    const auto id = int32_t(m.Exemplo.size());
    m.Bytes.insert(k, id);
    m.Exemplo.push_back(linha);
    return id;
  };

  TMapa ml, mc;
  // An id of -1 marks a row removed by an exclusion; the accumulation loop skips it. Removed rows
  // create no keys, so a value found only in them gets no row or column.
  std::vector<int32_t> idLinha(size_t(m_linhas), -1), idColuna(size_t(m_linhas), -1);
  for (qsizetype i = 0; i < m_linhas; ++i) {
    bool passa = true;
    for (const auto &[col, fora] : filtros)
      if (fora[size_t(col->Codigos[size_t(i)])]) {
        passa = false;
        break;
      }
    if (!passa)
      continue;
    idLinha[size_t(i)] = chave(nl, ml, i);
    idColuna[size_t(i)] = chave(nc, mc, i);
  }

  // Keys in pivot order: codes follow their column's order, so comparing codes level by level does.
  auto ordenar = [](const TNivel &n, const TMapa &m, QList<QStringList> &textos) {
    std::vector<int32_t> ordem(m.Exemplo.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    // Packed numbers cannot be compared directly, since the first field has the smallest base; the
    // codes are read back from each key's example row, first field first.
    std::sort(ordem.begin(), ordem.end(), [&](int32_t a, int32_t b) {
      for (const TColuna *c : n.Colunas) {
        const int32_t x = c->Codigos[size_t(m.Exemplo[size_t(a)])], y = c->Codigos[size_t(m.Exemplo[size_t(b)])];
        if (x != y)
          return x < y;
      }
      return false;
    });
    // The inverse of ordem: from the id given by first appearance to the key's place in the table.
    std::vector<int32_t> posicao(ordem.size());
    for (size_t k = 0; k < ordem.size(); ++k) {
      posicao[size_t(ordem[k])] = int32_t(k);
      QStringList t;
      for (const TColuna *c : n.Colunas)
        t << c->Textos[c->Codigos[size_t(m.Exemplo[size_t(ordem[k])])]];
      textos << t;
    }
    return posicao;
  };
  const std::vector<int32_t> pl = nl.Colunas.empty() ? std::vector<int32_t>{} : ordenar(nl, ml, m_chavesLinha);
  const std::vector<int32_t> pc = nc.Colunas.empty() ? std::vector<int32_t>{} : ordenar(nc, mc, m_chavesColuna);

  // The extra row and column hold the totals, at indexes nL - 1 and nC - 1. The keys must already
  // be sorted here, because ordenar is what fills m_chavesLinha and m_chavesColuna.
  const qsizetype nL = m_chavesLinha.size() + 1, nC = m_chavesColuna.size() + 1, nD = m_fDados.size();
  std::vector<const TColuna *> dados;
  for (int i : m_fDados)
    dados.push_back(&m_colunas[size_t(Fonte(m_campos[i].Nome))]);
  // Up to 8 million accumulators are laid out as a full array; 2000 row keys, 500 column keys and
  // 2 data fields need 2001*501*2 = 2005002. Beyond that, only cells that receive a row are
  // stored, found through m_esparso.
  m_denso = double(nL) * double(nC) * double(std::max<qsizetype>(1, nD)) <= 8e6;
  if (m_denso)
    m_acum.assign(size_t(nL * nC * nD), TAcumulador{});
  // Returns the first of the nD consecutive accumulators of a cell. In sparse mode a new cell may
  // reallocate m_acum, so the pointer must not be kept across another call.
  auto acumulador = [&](qsizetype l, qsizetype c) -> TAcumulador * {
    if (m_denso)
      return &m_acum[size_t((l * nC + c) * nD)];
    const quint64 k = quint64(l) * quint64(nC) + quint64(c);
    auto it = m_esparso.constFind(k);
    if (it == m_esparso.cend()) {
      it = m_esparso.insert(k, qsizetype(m_acum.size()));
      m_acum.resize(m_acum.size() + size_t(nD));
    }
    return &m_acum[size_t(*it)];
  };
  if (nD > 0)
    for (qsizetype i = 0; i < m_linhas; ++i) {
      if (idLinha[size_t(i)] < 0)
        continue;
      const qsizetype l = nl.Colunas.empty() ? nL - 1 : pl[size_t(idLinha[size_t(i)])];
      const qsizetype c = nc.Colunas.empty() ? nC - 1 : pc[size_t(idColuna[size_t(i)])];
      const qsizetype alvosL[2] = {l, nL - 1}, alvosC[2] = {c, nC - 1};
      // A row normally adds to four cells: its own, its row total, its column total and the grand
      // total. In an area without fields its own position is already the total, so the loop runs
      // once there and the value is not counted twice.
      for (int a = 0; a < (l == nL - 1 ? 1 : 2); ++a)
        for (int b = 0; b < (c == nC - 1 ? 1 : 2); ++b) {
          TAcumulador *acc = acumulador(alvosL[a], alvosC[b]);
          for (qsizetype d = 0; d < nD; ++d) {
            const TColuna &col = *dados[size_t(d)];
            TAcumulador &x = acc[d];
            // Text data can only be counted, and empty texts are not. Numeros stays 0, so the
            // other summaries show an empty cell.
            if (!col.Numerica) {
              if (!col.Textos[col.Codigos[size_t(i)]].isEmpty())
                ++x.Contagem;
              continue;
            }
            if (col.Nulos[size_t(i)])
              continue;
            const double v = col.Numeros[size_t(i)];
            // The first number sets both bounds; starting from the default 0 would give a wrong
            // minimum for positive values and a wrong maximum for negative ones.
            if (x.Numeros == 0) {
              x.Min = v;
              x.Max = v;
            } else {
              x.Min = std::min(x.Min, v);
              x.Max = std::max(x.Max, v);
            }
            x.Soma += v;
            ++x.Numeros;
            ++x.Contagem;
          }
        }
    }
  ++m_calculos;
  endResetModel();
}

// Must use the same index formulas as acumulador in Recalcular. A null pointer means that no
// source row reached the cell; in dense mode such a cell exists with zero counts, which Resultado
// reports as empty.
const TCuboPivo::TAcumulador *TCuboPivo::Celula(int linha, int coluna, int dado) const
{
  const qsizetype nC = m_chavesColuna.size() + 1, nD = m_fDados.size();
  if (m_denso) {
    const size_t k = size_t((linha * nC + coluna) * nD + dado);
    return k < m_acum.size() ? &m_acum[k] : nullptr;
  }
  auto it = m_esparso.constFind(quint64(linha) * quint64(nC) + quint64(coluna));
  return it == m_esparso.cend() ? nullptr : &m_acum[size_t(*it + dado)];
}

// vazio separates "nothing to show" from a real zero: a sum of 5 and -5 is 0 with vazio false. It
// also guards the average against division by zero.
double TCuboPivo::Resultado(const TAcumulador &a, TSumarioCubo s, bool &vazio) const
{
  vazio = false;
  switch (s) {
  case TSumarioCubo::Contar:
    vazio = a.Contagem == 0;
    return double(a.Contagem);
  case TSumarioCubo::Somar:
    vazio = a.Numeros == 0;
    return a.Soma;
  case TSumarioCubo::Minimo:
    vazio = a.Numeros == 0;
    return a.Min;
  case TSumarioCubo::Maximo:
    vazio = a.Numeros == 0;
    return a.Max;
  case TSumarioCubo::Media:
    vazio = a.Numeros == 0;
    return vazio ? 0 : a.Soma / double(a.Numeros);
  }
  return 0;
}

int TCuboPivo::rowCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : int(m_chavesLinha.size()) + 1;
}

int TCuboPivo::columnCount(const QModelIndex &parent) const
{
  if (parent.isValid())
    return 0;
  // With 2 row fields, 3 column keys and 2 data fields there are 2 + (3 + 1)*2 = 10 columns.
  // Without data fields only the label columns remain, so data never divides by zero for a valid
  // index.
  return int(std::max<qsizetype>(1, m_fLinhas.size()) + (m_chavesColuna.size() + 1) * m_fDados.size());
}

// Returns an index into m_campos. All columns of one data field, totals included, give the same
// field and so share its width.
int TCuboPivo::CampoDaColuna(int coluna) const
{
  const int rotulos = int(std::max<qsizetype>(1, m_fLinhas.size()));
  if (coluna < rotulos)
    return coluna < m_fLinhas.size() ? m_fLinhas[coluna] : -1;
  if (m_fDados.isEmpty())
    return -1;
  return m_fDados[(coluna - rotulos) % m_fDados.size()];
}

QVariant TCuboPivo::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || (role != Qt::DisplayRole && role != ValorRole && role != Qt::TextAlignmentRole))
    return {};
  const int rotulos = int(std::max<qsizetype>(1, m_fLinhas.size()));
  const int linha = index.row(), coluna = index.column();
  const bool total = linha == m_chavesLinha.size();
  if (coluna < rotulos) {
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (total)
      return coluna == 0 ? kTotalGeral : QString();
    return m_fLinhas.isEmpty() ? QString() : m_chavesLinha[linha].value(coluna);
  }
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  const int k = coluna - rotulos;
  // Data fields alternate inside each column key. With 2 label columns and 2 data fields, column 7
  // has k = 5, which is data field 1 of column key 2.
  const int d = k % int(m_fDados.size()), c = k / int(m_fDados.size());
  const TAcumulador *a = Celula(linha, c, d);
  if (!a)
    return {};
  const TCampoCubo &campo = m_campos[m_fDados[d]];
  bool vazio = false;
  const double v = Resultado(*a, campo.Sumario, vazio);
  if (vazio)
    return {};
  if (role == ValorRole)
    return v;
  const TColuna &col = m_colunas[size_t(Fonte(campo.Nome))];
  // Counts show as whole numbers and averages always with two decimals; the others follow the
  // source column, whole only if all its numbers are.
  bool inteiro = campo.Sumario == TSumarioCubo::Contar;
  if (!inteiro && campo.Sumario != TSumarioCubo::Media)
    inteiro = col.Numerica && col.Inteira;
  return TextoNumero(v, inteiro);
}

// The header texts of one column from top to bottom, padded with blanks so that every column has
// the same number of levels. The data field's caption is added only when needed: with several data
// fields, or when no column field gives the column a heading.
QStringList TCuboPivo::CabecalhoColuna(int coluna) const
{
  const int rotulos = int(std::max<qsizetype>(1, m_fLinhas.size()));
  const bool comDado = m_fDados.size() > 1 || m_fColunas.isEmpty();
  QStringList r;
  if (coluna < rotulos) {
    for (int i = 0; i < m_fColunas.size() + (comDado ? 1 : 0) - 1; ++i)
      r << QString();
    r << (coluna < m_fLinhas.size() ? m_campos[m_fLinhas[coluna]].Caption : QString());
    return r;
  }
  const int k = coluna - rotulos;
  const int d = k % int(m_fDados.size()), c = k / int(m_fDados.size());
  if (c == m_chavesColuna.size()) {
    if (!m_fColunas.isEmpty()) {
      r << kTotalGeral;
      for (int i = 1; i < m_fColunas.size(); ++i)
        r << QString();
    }
  } else {
    r << m_chavesColuna[c];
  }
  if (comDado)
    r << m_campos[m_fDados[d]].Caption;
  return r;
}

// Must use the same comDado rule as CabecalhoColuna, or the header texts would not fit the rows
// Celulas reserves for them.
int TCuboPivo::LinhasCabecalho() const
{
  const bool comDado = m_fDados.size() > 1 || m_fColunas.isEmpty();
  return int(std::max<qsizetype>(1, m_fColunas.size() + (comDado ? 1 : 0)));
}

QVariant TCuboPivo::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  QStringList partes = CabecalhoColuna(section);
  // Drops the padding blanks, and with them any empty key text, so that no stray separators appear
  // in the joined heading.
  partes.removeAll(QString());
  return partes.join(u" / "_s);
}

QList<QVariantList> TCuboPivo::Celulas() const
{
  QList<QVariantList> r;
  const int colunas = columnCount(), cab = LinhasCabecalho();
  for (int h = 0; h < cab; ++h)
    r.append(QVariantList(colunas));
  for (int c = 0; c < colunas; ++c) {
    const QStringList partes = CabecalhoColuna(c);
    // Header texts stand at the bottom rows when a column has fewer levels.
    for (int p = 0; p < partes.size() && p < cab; ++p)
      r[cab - int(partes.size()) + p][c] = partes[p];
  }
  const int rotulos = int(std::max<qsizetype>(1, m_fLinhas.size()));
  for (int l = 0; l < rowCount(); ++l) {
    QVariantList linha;
    // Labels are taken as shown, but data cells as raw numbers, so an export gets values rather
    // than formatted text; empty cells stay invalid variants.
    for (int c = 0; c < colunas; ++c)
      linha << data(index(l, c), c < rotulos ? Qt::DisplayRole : ValorRole);
    r.append(linha);
  }
  return r;
}

QString TCuboPivo::Layout() const
{
  QJsonArray campos;
  for (const TCampoCubo &c : m_campos) {
    QJsonArray excl;
    QStringList ordenados(c.Excluidos.cbegin(), c.Excluidos.cend());
    // A QSet has no fixed order; sorting makes the same arrangement always give the same text.
    ordenados.sort();
    for (const QString &e : ordenados)
      excl.append(e);
    campos.append(QJsonObject{{u"nome"_s, c.Nome},
                              {u"area"_s, NomeArea(c.Area)},
                              {u"ordem"_s, c.IndiceArea},
                              {u"sumario"_s, int(c.Sumario)},
                              {u"largura"_s, c.Largura},
                              {u"excluidos"_s, excl}});
  }
  return QString::fromUtf8(QJsonDocument(QJsonObject{{kMarcaLayout, 1}, {u"campos"_s, campos}}).toJson(QJsonDocument::Indented));
}

bool TCuboPivo::RestaurarLayout(const QString &texto)
{
  const QByteArray bytes = texto.trimmed().toUtf8();
  if (bytes.isEmpty() || !bytes.startsWith('{'))
    return false;
  QJsonParseError erro{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &erro);
  if (erro.error != QJsonParseError::NoError) {
    // Unparsable text raises an error only if it contains our mark; otherwise it is taken as
    // foreign and refused with false. Both exits come before BeginUpdate, so no batch is left
    // open.
    if (!bytes.contains(kMarcaLayout.toUtf8()))
      return false;
    throw Exception(u"Layout do cubo ilegível: "_s + erro.errorString());
  }
  const QJsonObject raiz = doc.object();
  if (raiz.value(kMarcaLayout).toInt() != 1)
    return false;
  BeginUpdate();
  struct TPos
  {
    QString Nome;
    TAreaCubo Area;
    int Ordem;
  };
  QList<TPos> posicoes;
  // Entries whose field does not exist are skipped, and fields the layout does not name keep their
  // settings. An unknown area name leaves the field where it was, and a summary outside 0 to 4
  // becomes Somar.
  for (const QJsonValue &v : raiz.value(u"campos"_s).toArray()) {
    const QJsonObject o = v.toObject();
    const int i = IndiceCampo(o.value(u"nome"_s).toString());
    if (i < 0)
      continue;
    TCampoCubo &c = m_campos[i];
    for (const auto &[a, n] : NomesAreas())
      if (n == o.value(u"area"_s).toString())
        c.Area = a;
    const int s = o.value(u"sumario"_s).toInt(int(TSumarioCubo::Somar));
    c.Sumario = (s >= 0 && s <= 4) ? TSumarioCubo(s) : TSumarioCubo::Somar;
    c.Largura = std::max(0, o.value(u"largura"_s).toInt());
    c.Excluidos.clear();
    for (const QJsonValue &e : o.value(u"excluidos"_s).toArray())
      c.Excluidos.insert(e.toString());
    c.IndiceArea = o.value(u"ordem"_s).toInt();
  }
  // Orders read from the text may repeat or leave gaps, also against fields it does not name, so
  // every area is renumbered before the recomputation.
  for (const auto &[a, n] : NomesAreas())
    Renumerar(a);
  // The fields were written directly, not through the setters, so the pivot must be marked stale
  // here or EndUpdate would not recompute. Inside a caller's own batch the work waits for that
  // batch to end.
  m_sujo = true;
  EndUpdate();
  emit CamposAlterados();
  return true;
}
