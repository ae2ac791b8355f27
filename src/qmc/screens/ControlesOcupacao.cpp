/*
 * Mirrors actions onto the map's buttons and popup items, and shows the tiles in an icon grid
 * painted by a delegate. Both mirrors work alike: setting an action drops the old link, stores the
 * new action and copies its state, and later changes are copied as they come. The grid calls hooks
 * and opens a menu that its owner sets; the delegate maps the grid's filtered index back to the
 * source row before it reads a tile.
 */
#include "qmc/screens/ControlesOcupacao.h"

#include "core/Numeros.h"
#include "qmc/ImagensQmc.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

TBotaoAcaoOcupacao::TBotaoAcaoOcupacao(const QString &nome, QAction *acao, QWidget *parent) : QToolButton(parent)
{
  setObjectName(nome);
  setAutoRaise(true);
  setFixedSize(128, 32);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(this, &QToolButton::clicked, this, [this] {
    // The action is looked up at click time, so this one connection also serves after a swap, and
    // a deleted action reads as null.
    if (fAcao && fAcao->isEnabled())
      fAcao->trigger();
  });
  SetAcao(acao);
}

void TBotaoAcaoOcupacao::SetAcao(QAction *acao)
{
  // Without this, links would pile up with each swap and the previous action would go on
  // refreshing the button. On the first call there is no link and nothing happens.
  disconnect(fLigacao);
  fAcao = acao;
  if (acao)
    fLigacao = connect(acao, &QAction::changed, this, [this] { Seguir(); });
  Seguir();
}

void TBotaoAcaoOcupacao::Seguir()
{
  // With no action the button keeps its last caption and state.
  if (!fAcao)
    return;
  setText(fAcao->text());
  setEnabled(fAcao->isEnabled());
  // Visibility has to be changed on the action: a button hidden directly would reappear at the
  // action's next change.
  setVisible(fAcao->isVisible());
}

TItemMenuOcupacao::TItemMenuOcupacao(const QString &legenda, QAction *acao, QObject *parent) : QAction(legenda, parent)
{
  connect(this, &QAction::triggered, this, [this] {
    if (fAlvo && fAlvo->isEnabled())
      fAlvo->trigger();
  });
  SetAlvo(acao);
}

void TItemMenuOcupacao::SetAlvo(QAction *acao)
{
  disconnect(fLigacao);
  fAlvo = acao;
  if (acao)
    fLigacao = connect(acao, &QAction::changed, this, [this] { Seguir(); });
  Seguir();
}

void TItemMenuOcupacao::Seguir()
{
  if (!fAlvo)
    return;
  // The caption is left out on purpose of the copy: the item keeps the one given at construction.
  setEnabled(fAlvo->isEnabled());
  setVisible(fAlvo->isVisible());
}

// ---------------------------------------------------------------------------------------------

TGradeOcupacao::TGradeOcupacao(QWidget *parent) : QListView(parent)
{
  setViewMode(QListView::IconMode);
  // Icon mode alone would let the operator drag tiles about.
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A permanent bar keeps the viewport width constant, so tiles don't rewrap when their number
  // outgrows the panel.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSpacing(0);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
}

QPoint TGradeOcupacao::PosicaoMenu() const
{
  // With no current tile the rectangle is invalid and the menu opens at the viewport's top left
  // corner.
  const QRect r = visualRect(currentIndex());
  return viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint(0, 0));
}

void TGradeOcupacao::AbrirMenu(const QPoint &global)
{
  if (!Menu)
    return;
  // The first item that can be chosen is highlighted as the menu opens.
  for (QAction *a : Menu->actions())
    if (!a->isSeparator() && a->isVisible() && a->isEnabled()) {
      Menu->setActiveAction(a);
      break;
    }
  Menu->popup(global);
  // Chosen again because popup() emits aboutToShow, whose handlers may change which items are
  // visible or enabled.
  for (QAction *a : Menu->actions())
    if (!a->isSeparator() && a->isVisible() && a->isEnabled()) {
      Menu->setActiveAction(a);
      break;
    }
}

void TGradeOcupacao::contextMenuEvent(QContextMenuEvent *e)
{
  // The tile under the pointer becomes current before its menu opens.
  const QModelIndex i = indexAt(e->pos());
  if (i.isValid() && i != currentIndex())
    setCurrentIndex(i);
  // Runs after the tile became current and before the menu opens, so the hook can still adjust the
  // menu to that tile. A click on empty space skips it but opens the menu for the unchanged
  // current tile.
  if (i.isValid() && AoClicarDireito)
    AoClicarDireito();
  AbrirMenu(e->globalPos());
  e->accept();
}

void TGradeOcupacao::keyReleaseEvent(QKeyEvent *e)
{
  switch (e->key()) {
  case Qt::Key_Left:
  case Qt::Key_Up:
  case Qt::Key_Right:
  case Qt::Key_Down:
    // A held arrow key produces repeated releases; the hook waits for the real one.
    if (!e->isAutoRepeat() && AoSoltarSeta)
      AoSoltarSeta();
    break;
  default:
    break;
  }
  QListView::keyReleaseEvent(e);
}

// ---------------------------------------------------------------------------------------------

TDelegadoOcupacao::TDelegadoOcupacao(const QList<QImage> &imagens, ocupacao::TModeloLadrilhos *modelo,
                                     QSortFilterProxyModel *filtro, QListView *grade, bool delivery, QObject *parent)
    : QStyledItemDelegate(parent), fImagens(imagens), fModelo(modelo), fFiltro(filtro), fGrade(grade), fDelivery(delivery)
{
}

QSize TDelegadoOcupacao::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
  // Two pixels less than the grid cell each way: a 187 x 95 cell gives 185 x 93, the same as the
  // default without a grid size.
  const QSize g = fGrade->gridSize();
  return g.isValid() ? g - QSize(2, 2) : QSize(185, 93);
}

void TDelegadoOcupacao::paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &index) const
{
  const QModelIndex origem = fFiltro->mapToSource(index);
  if (!origem.isValid())
    return;
  const ocupacao::TLadrilho &l = fModelo->Ladrilho(origem.row());
  p->save();
  const QRect r = opcao.rect.adjusted(1, 1, -1, -1);
  // Both are indexes of the filtered model, so they compare directly. The highlight follows the
  // current tile, not the selection or the focus.
  const bool atual = index == fGrade->currentIndex();
  p->fillRect(r, atual ? QColor(255, 230, 204) : QColor(Qt::white));
  p->setPen(QColor(190, 190, 190));
  p->drawRect(r.adjusted(0, 0, -1, -1));

  const int rodape = 18;
  // The picture takes the height left above the footer: a 93-pixel tile leaves r 91 high, so at
  // most 91 - 18 - 2 = 71. In a very low tile this drops to zero or less and no picture is drawn.
  const int lado = qMin(ocupacao::kLadoImagemQmc, r.height() - rodape - 2);
  // fImagens is a reference to the caller's list, which must outlive the delegate. A state outside
  // it paints the tile without a picture.
  if (l.Situacao >= 0 && l.Situacao < fImagens.size() && lado > 0)
    p->drawImage(QRect(r.left() + 2, r.top() + 2, lado, lado), fImagens.at(l.Situacao));

  const QRect painel(r.left() + lado + 4, r.top() + 2, r.width() - lado - 6, r.height() - rodape - 4);
  p->setPen(Qt::black);
  QFont f = opcao.font;
  f.setPixelSize(16);
  f.setBold(true);
  p->setFont(f);
  p->drawText(QRect(painel.left(), painel.top(), painel.width(), 22), Qt::AlignCenter,
              fDelivery ? l.segDelivery : l.Codigo);
  f.setPixelSize(13);
  f.setBold(false);
  p->setFont(f);
  p->drawText(QRect(painel.left(), painel.top() + 24, painel.width(), 18), Qt::AlignCenter,
              FormatarValor(l.Valor, ffCurrency, 2));
  p->drawText(QRect(painel.left(), painel.bottom() - 18, painel.width(), 18), Qt::AlignCenter,
              fDelivery ? l.Tempo : l.AnexadoA);
  p->drawText(QRect(r.left() + 2, r.bottom() - rodape, r.width() - 4, rodape), Qt::AlignCenter,
              fDelivery ? l.Nome : l.Anexados);
  p->restore();
}
