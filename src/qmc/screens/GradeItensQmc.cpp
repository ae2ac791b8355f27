/*
 * Shows a dialog's own rows in a grid without copying them: the model keeps just the column heads
 * and asks the dialog's callbacks for the row count, cell values and check state whenever the view
 * needs them. Edited text goes back through Editar, and the delegate draws the check column from
 * the state the model gives under Qt::UserRole. CriarGrade must run before the grid, the model or
 * the delegate is used, and the dialog then fills in the callbacks. Clicks and the space key both
 * end in AoMarcar, where the derived dialog decides what marking a row means.
 */
#include "qmc/screens/GradeItensQmc.h"

#include "qmc/ImagensQmc.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

void TModeloItensQmc::Atualizar()
{
  // A full reset makes the view ask for the row count and the values again, so the caller need not
  // say which rows came, went or changed.
  beginResetModel();
  endResetModel();
}

QVariant TModeloItensQmc::data(const QModelIndex &indice, int papel) const
{
  if (!indice.isValid() || !Valor)
    return {};
  // The check column answers under Qt::UserRole alone, which is where the delegate's paint reads
  // it; other roles get nothing, so no text appears there.
  if (indice.column() == ColunaMarca)
    return papel == Qt::UserRole && Marcada ? QVariant(Marcada(indice.row())) : QVariant();
  if (papel == Qt::DisplayRole || papel == Qt::EditRole)
    return Valor(indice.row(), indice.column());
  return {};
}

bool TModeloItensQmc::setData(const QModelIndex &indice, const QVariant &valor, int papel)
{
  // Without an Editar callback the edit is refused. Editar returns nothing, so once it has been
  // called the edit counts as done.
  if (!indice.isValid() || indice.column() != ColunaEditavel || papel != Qt::EditRole || !Editar)
    return false;
  Editar(indice.row(), valor.toString());
  // The whole row is announced as changed, because Valor may compute other cells from the edited
  // one.
  emit dataChanged(index(indice.row(), 0), index(indice.row(), columnCount() - 1));
  return true;
}

Qt::ItemFlags TModeloItensQmc::flags(const QModelIndex &indice) const
{
  Qt::ItemFlags f = QAbstractTableModel::flags(indice);
  if (indice.isValid() && indice.column() == ColunaEditavel)
    f |= Qt::ItemIsEditable;
  return f;
}

QVariant TModeloItensQmc::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
  if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < fCabecalhos.size())
    return fCabecalhos.at(secao);
  return QAbstractTableModel::headerData(secao, orientacao, papel);
}

QPixmap ImagemMarcaQmc(bool marcada)
{
  QPixmap p(14, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(80, 80, 80), 1));
  g.setBrush(Qt::white);
  // The half-pixel offset centres the one-pixel pen on pixels 0 and 13, so the box fills the 14 by
  // 14 picture with sharp edges.
  g.drawRect(QRectF(0.5, 0.5, 13, 13));
  if (marcada) {
    g.setPen(QPen(QColor(0, 128, 0), 2.2));
    g.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(6, 10.5), QPointF(11, 3.5)}));
  }
  return p;
}

void TDelegadoItensQmc::paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const
{
  if (indice.column() != fModelo->ColunaMarca) {
    QStyledItemDelegate::paint(p, opcao, indice);
    return;
  }
  const bool selecionada = opcao.state & QStyle::State_Selected;
  // The base paint is skipped for this column, so the cell's background and its selection colour
  // must be filled here.
  p->fillRect(opcao.rect, selecionada ? opcao.palette.highlight() : opcao.palette.base());
  p->drawPixmap(opcao.rect.left() + 10, opcao.rect.top() + 1, ImagemMarcaQmc(indice.data(Qt::UserRole).toBool()));
}

QWidget *TDelegadoItensQmc::createEditor(QWidget *pai, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const
{
  QWidget *e = QStyledItemDelegate::createEditor(pai, opcao, indice);
  if (auto *l = qobject_cast<QLineEdit *>(e)) {
    // The rule is evaluated once, when the editor opens, and kept on the editor, since eventFilter
    // receives the widget and not its row.
    l->setProperty("somenteInteiros", SomenteInteiros && SomenteInteiros(indice.row()));
    l->installEventFilter(const_cast<TDelegadoItensQmc *>(this));
  }
  return e;
}

bool TDelegadoItensQmc::eventFilter(QObject *objeto, QEvent *evento)
{
  if (evento->type() == QEvent::KeyPress && objeto->property("somenteInteiros").toBool()) {
    const auto *k = static_cast<QKeyEvent *>(evento);
    if (k->text() == u",")
      return true;
  }
  return QStyledItemDelegate::eventFilter(objeto, evento);
}

void CarregarImagemQmc(const TQmcDto &qmc, QLabel *imagem)
{
  const QList<QImage> *lista = nullptr;
  switch (qmc.Tipo()) {
  case tpMesa: lista = &ocupacao::ImgLstMesas(); break;
  case tpCartao: lista = &ocupacao::ImgLstCartoes(); break;
  case tpDelivery: lista = &ocupacao::ImgLstDeliverys(); break;
  default: break;
  }
  // The order's state is the index into the picture list; a state outside the list clears the
  // label instead of leaving the previous order's picture.
  const int s = int(qmc.Situacao());
  if (lista && s >= 0 && s < lista->size())
    imagem->setPixmap(QPixmap::fromImage(lista->at(s)));
  else
    imagem->clear();
}

TTelaItensQmc::TTelaItensQmc(QWidget *parent) : TFormTela(parent) {}

QPushButton *TTelaItensQmc::NovoBotao(const QString &nome, const QString &titulo)
{
  auto *b = new QPushButton(titulo, this);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  return b;
}

void TTelaItensQmc::AdicionarBotoes(QBoxLayout *layout, std::initializer_list<QPushButton *> direita,
                                    std::initializer_list<QPushButton *> esquerda)
{
  auto *linha = new QHBoxLayout;
  for (QPushButton *b : esquerda)
    linha->addWidget(b);
  linha->addStretch(1);
  for (QPushButton *b : direita)
    linha->addWidget(b);
  layout->addLayout(linha);
}

void TTelaItensQmc::CriarGrade(const QString &nome, const QStringList &cabecalhos, int marca)
{
  fGrade = new QTableView(this);
  fGrade->setObjectName(nome);
  // The model and the delegate are children of the grid and are destroyed with it. The delegate
  // keeps a pointer to the model, so the model is created first.
  fModelo = new TModeloItensQmc(cabecalhos, fGrade);
  fModelo->ColunaMarca = marca;
  fDelegado = new TDelegadoItensQmc(fModelo, fGrade);
  fGrade->setModel(fModelo);
  fGrade->setItemDelegate(fDelegado);
  fGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
  fGrade->setSelectionMode(QAbstractItemView::SingleSelection);
  // No click or key opens an editor by itself; even the editable column is edited only when code
  // asks for it.
  fGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fGrade->verticalHeader()->hide();
  fGrade->horizontalHeader()->setStretchLastSection(true);
  connect(fGrade, &QTableView::clicked, this, [this](const QModelIndex &i) { Proteger([&] { AoMarcar(i.row(), i.column()); }); });
}

int TTelaItensQmc::LinhaAtual() const
{
  const QModelIndex i = fGrade ? fGrade->currentIndex() : QModelIndex();
  return i.isValid() ? i.row() : -1;
}

bool TTelaItensQmc::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  if (tecla->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  const bool naGrade = foco == fGrade;
  // Without a current row the space key is not consumed here. Enter in the grid is consumed even
  // when BotaoEnter gives no button.
  if (naGrade && tecla->key() == Qt::Key_Space && LinhaAtual() >= 0) {
    AoMarcar(LinhaAtual(), -1);
    return true;
  }
  if (naGrade && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
    if (QWidget *b = BotaoEnter())
      b->setFocus();
    return true;
  }
  return false;
}
