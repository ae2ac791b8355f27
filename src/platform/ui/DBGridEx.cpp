#include "platform/ui/DBGridEx.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace {

class DelegadoZebra : public QStyledItemDelegate
{
public:
  explicit DelegadoZebra(TDBGridEx *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

  void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
  {
    try {
      if (opcao.state & QStyle::State_Selected) {
        QStyledItemDelegate::paint(p, opcao, indice);
        return;
      }
      p->save();
      p->fillRect(opcao.rect, m_grade->CorDaLinha(indice.row()));
      const TDBGridEx::TEstiloLinha estilo = m_grade->EstiloDaLinha(indice.row());
      p->setPen(estilo.cor.isValid() ? estilo.cor : opcao.palette.color(QPalette::ButtonText));
      if (estilo.riscado) {
        QFont fonte = opcao.font;
        fonte.setStrikeOut(true);
        p->setFont(fonte);
      }
      p->drawText(opcao.rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                  m_grade->TextoCelula(indice));
      p->restore();
    } catch (...) {
    }
  }

  QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
  {
    const QList<TDBGridEx::TItemLista> *lista = m_grade->ListaColuna(indice.column());
    if (!lista)
      return QStyledItemDelegate::createEditor(pai, opcao, indice);
    auto *combo = new QComboBox(pai);
    for (const TDBGridEx::TItemLista &item : *lista)
      combo->addItem(item.texto, item.valor);
    // A choice is taken at once, as a typed value is on Enter.
    connect(combo, &QComboBox::activated, this, [this, combo] {
      auto *self = const_cast<DelegadoZebra *>(this);
      emit self->commitData(combo);
      emit self->closeEditor(combo);
    });
    return combo;
  }
  void setEditorData(QWidget *editor, const QModelIndex &indice) const override
  {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || !m_grade->ListaColuna(indice.column())) {
      QStyledItemDelegate::setEditorData(editor, indice);
      return;
    }
    const QVariant atual = indice.data(Qt::EditRole);
    int escolhido = -1;
    for (int i = 0; i < combo->count(); ++i)
      if (!atual.isNull() && combo->itemData(i).toString() == atual.toString())
        escolhido = i;
    combo->setCurrentIndex(escolhido);
  }
  void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &indice) const override
  {
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || !m_grade->ListaColuna(indice.column())) {
      QStyledItemDelegate::setModelData(editor, modelo, indice);
      return;
    }
    if (combo->currentIndex() >= 0)
      modelo->setData(indice, combo->currentData(), Qt::EditRole);
  }

protected:
  void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
  {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    if (m_grade->ListaColuna(indice.column()))
      opcao->text = m_grade->TextoCelula(indice);
  }

private:
  TDBGridEx *m_grade;
};

} // namespace

TDBGridEx::TDBGridEx(QWidget *parent) : QTableView(parent), m_zebra(palette().color(QPalette::ToolTipBase))
{
  setItemDelegate(new DelegadoZebra(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // The last column takes what the others leave.
  horizontalHeader()->setStretchLastSection(true);
}

void TDBGridEx::SetCorZebrado(const QColor &cor)
{
  m_zebra = cor;
  viewport()->update();
}

QColor TDBGridEx::CorDaLinha(int linha) const
{
  if (EstiloLinha) {
    const QColor fundo = EstiloLinha(linha).fundo;
    if (fundo.isValid())
      return fundo;
  }
  // Record numbers start at 1: the first row is odd.
  return (linha + 1) % 2 == 1 ? m_zebra : palette().color(QPalette::Base);
}

void TDBGridEx::SetDataSet(TDataSet *ds)
{
  if (m_dataSet)
    disconnect(m_dataSet, nullptr, this, nullptr);
  m_dataSet = ds;
  m_camposAplicados.clear();
  setModel(ds);
  if (!ds)
    return;
  AplicarColunas();
  connect(ds, &TDataSet::AfterOpen, this, &TDBGridEx::AplicarColunas);
  connect(ds, &QAbstractItemModel::modelAboutToBeReset, this, &TDBGridEx::GuardarArranjo);
  connect(ds, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int de, int ate) { AlargarPara(de, ate); });
  connect(ds, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &de, const QModelIndex &ate) { AlargarPara(de.row(), ate.row()); });
  connect(ds, &TDataSet::AfterScroll, this, [this] {
    if (m_dataSet && m_dataSet->RecNo() > 0)
      selectRow(m_dataSet->RecNo() - 1);
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &atual) {
    if (m_dataSet && atual.isValid() && atual.row() + 1 != m_dataSet->RecNo())
      m_dataSet->SetRecNo(atual.row() + 1);
  });
}

void TDBGridEx::SetListaColuna(const QString &campo, const QList<TItemLista> &itens)
{
  if (itens.isEmpty())
    m_listas.remove(campo);
  else
    m_listas.insert(campo, itens);
  viewport()->update();
}

const QList<TDBGridEx::TItemLista> *TDBGridEx::ListaColuna(int coluna) const
{
  if (!m_dataSet || m_listas.isEmpty() || coluna < 0 || coluna >= m_dataSet->FieldCount())
    return nullptr;
  const auto it = m_listas.constFind(m_dataSet->Fields(coluna).FieldName());
  return it == m_listas.constEnd() ? nullptr : &it.value();
}

QString TDBGridEx::TextoCelula(const QModelIndex &indice) const
{
  const QList<TItemLista> *lista = ListaColuna(indice.column());
  if (lista) {
    const QVariant valor = indice.data(Qt::EditRole);
    if (!valor.isNull())
      for (const TItemLista &item : *lista)
        if (item.valor.toString() == valor.toString())
          return item.texto;
  }
  return indice.data(Qt::DisplayRole).toString();
}

void TDBGridEx::DefinirColunas(const QList<TColuna> &colunas)
{
  m_colunas = colunas;
  m_camposAplicados.clear();
  if (!m_dataSet)
    return;
  AplicarColunas();
}

void TDBGridEx::AplicarColunas()
{
  if (!m_dataSet)
    return;
  for (const TColuna &c : std::as_const(m_colunas)) {
    m_dataSet->SetFieldDefLabel(c.campo, c.legenda);
    if (TField *f = c.formato.isEmpty() ? nullptr : m_dataSet->FindField(c.campo))
      f->SetDisplayFormat(c.formato);
  }
  for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
    const TField &f = m_dataSet->Fields(i);
    bool visivel = f.Visible();
    if (!m_colunas.isEmpty())
      visivel = visivel && std::any_of(m_colunas.cbegin(), m_colunas.cend(), [&f](const TColuna &c) {
                  return c.campo.compare(f.FieldName(), Qt::CaseInsensitive) == 0;
                });
    setColumnHidden(i, !visivel);
  }
  // The same fields read again (a new filter): the columns keep the order and widths the operator
  // left them with, and only widen where the new texts need it.
  QStringList campos;
  for (int i = 0; i < m_dataSet->FieldCount(); ++i)
    campos << m_dataSet->Fields(i).FieldName();
  const bool mesmos = !campos.isEmpty() && campos == m_camposAplicados;
  m_camposAplicados = campos;
  if (mesmos) {
    RestaurarArranjo();
    AjustarLarguras(true);
    return;
  }
  m_arranjo.clear();
  // The declared order, from the left.
  int posicao = 0;
  for (const TColuna &c : std::as_const(m_colunas))
    if (PorNaPosicao(c.campo, posicao))
      ++posicao;
  AjustarLarguras();
}

const TField *TDBGridEx::PorNaPosicao(const QString &campo, int posicao)
{
  const TField *f = m_dataSet->FindField(campo);
  if (!f)
    return nullptr;
  QHeaderView *cabecalho = horizontalHeader();
  const int atual = cabecalho->visualIndex(f->Index());
  if (atual != posicao)
    cabecalho->moveSection(atual, posicao);
  return f;
}

void TDBGridEx::GuardarArranjo()
{
  // The reset that opens the dataset again comes on an empty model: the arrangement of the last
  // fields shown stays.
  if (!m_dataSet || m_camposAplicados.isEmpty() || m_dataSet->FieldCount() == 0)
    return;
  const QHeaderView *cabecalho = horizontalHeader();
  m_arranjo.clear();
  for (int v = 0; v < cabecalho->count(); ++v) {
    const int i = cabecalho->logicalIndex(v);
    if (i >= 0 && i < m_dataSet->FieldCount())
      m_arranjo.append({m_dataSet->Fields(i).FieldName(), columnWidth(i)});
  }
}

void TDBGridEx::RestaurarArranjo()
{
  int posicao = 0;
  for (const TPosicaoColuna &p : std::as_const(m_arranjo)) {
    const TField *f = PorNaPosicao(p.campo, posicao);
    if (!f)
      continue;
    if (!isColumnHidden(f->Index()) && p.largura > 0)
      setColumnWidth(f->Index(), p.largura);
    ++posicao;
  }
}

namespace {

// A long text (a history, an observation) gets a wide column, never the whole grid.
constexpr int kMaxCaracteres = 60;
constexpr int kLinhasMedidas = 200;

} // namespace

int TDBGridEx::LarguraNecessaria(int coluna, int de, int ate) const
{
  const QFontMetrics fm(font());
  const int zero = fm.horizontalAdvance(QLatin1Char('0'));
  const TField &f = m_dataSet->Fields(coluna);
  int largura = f.DisplayWidth();
  for (const TColuna &c : std::as_const(m_colunas))
    if (c.largura > 0 && c.campo.compare(f.FieldName(), Qt::CaseInsensitive) == 0)
      largura = c.largura;
  int pixels = horizontalHeader()->sectionSizeHint(coluna);
  if (largura > 0)
    pixels = std::max(pixels, zero * (largura + 2));
  int texto = 0;
  for (int l = std::max(de, 0); l <= ate && l < m_dataSet->RecordCount(); ++l)
    texto = std::max(texto, fm.horizontalAdvance(TextoCelula(m_dataSet->index(l, coluna))));
  return std::max(pixels, std::min(texto, zero * kMaxCaracteres) + 12);
}

void TDBGridEx::AjustarLarguras(bool soAlargar)
{
  if (!m_dataSet)
    return;
  const int linhas = std::min(m_dataSet->RecordCount(), kLinhasMedidas);
  for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
    if (isColumnHidden(i))
      continue;
    const int pixels = LarguraNecessaria(i, 0, linhas - 1);
    if (!soAlargar || pixels > columnWidth(i))
      setColumnWidth(i, pixels);
  }
  OcuparResto();
}

void TDBGridEx::AlargarPara(int de, int ate)
{
  if (!m_dataSet || m_camposAplicados.isEmpty() || de < 0)
    return;
  ate = std::min(ate, de + kLinhasMedidas);
  for (int i = 0; i < m_dataSet->FieldCount(); ++i)
    if (!isColumnHidden(i)) {
      const int pixels = LarguraNecessaria(i, de, ate);
      if (pixels > columnWidth(i))
        setColumnWidth(i, pixels);
    }
  OcuparResto();
}

int TDBGridEx::ColunaDescricao() const
{
  if (!m_dataSet)
    return -1;
  for (const TColuna &c : std::as_const(m_colunas))
    if (c.descricao)
      if (const TField *f = m_dataSet->FindField(c.campo); f && !isColumnHidden(f->Index()))
        return f->Index();
  return -1;
}

void TDBGridEx::OcuparResto()
{
  const int descricao = ColunaDescricao();
  horizontalHeader()->setStretchLastSection(descricao < 0);
  if (descricao < 0)
    return;
  int outras = 0;
  for (int i = 0; i < m_dataSet->FieldCount(); ++i)
    if (i != descricao && !isColumnHidden(i))
      outras += columnWidth(i);
  const int linhas = std::min(m_dataSet->RecordCount(), kLinhasMedidas);
  setColumnWidth(descricao, std::max(LarguraNecessaria(descricao, 0, linhas - 1), viewport()->width() - outras));
}

void TDBGridEx::resizeEvent(QResizeEvent *e)
{
  QTableView::resizeEvent(e);
  if (m_dataSet && !m_camposAplicados.isEmpty())
    OcuparResto();
}
