#include "platform/ui/DBGridEx.h"

#include <QHeaderView>
#include <QPainter>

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
                  indice.data(Qt::DisplayRole).toString());
      p->restore();
    } catch (...) {
    }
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
  setModel(ds);
  if (!ds)
    return;
  AplicarColunas();
  connect(ds, &TDataSet::AfterOpen, this, &TDBGridEx::AplicarColunas);
  connect(ds, &TDataSet::AfterScroll, this, [this] {
    if (m_dataSet && m_dataSet->RecNo() > 0)
      selectRow(m_dataSet->RecNo() - 1);
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &atual) {
    if (m_dataSet && atual.isValid() && atual.row() + 1 != m_dataSet->RecNo())
      m_dataSet->SetRecNo(atual.row() + 1);
  });
}

void TDBGridEx::AplicarColunas()
{
  if (!m_dataSet)
    return;
  const QFontMetrics fm(font());
  for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
    const TField &f = m_dataSet->Fields(i);
    setColumnHidden(i, !f.Visible());
    if (f.DisplayWidth() > 0)
      setColumnWidth(i, fm.horizontalAdvance(QLatin1Char('0')) * (f.DisplayWidth() + 2));
  }
}
