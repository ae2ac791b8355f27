/*
 * Shares the slices of one pizza size out over its flavours in a grid. Execute loads the flavours
 * and builds fDistribuicao, which owns them and judges the counts; it must run before the dialog
 * is of use. Each edit of a slice cell goes through itemChanged to Postar, which offers the count
 * to fDistribuicao and repaints grid and summary. Grid row and list index are the same number
 * throughout, so the rows must not be sorted or removed. btnOkClick keeps the confirmed flavours
 * and price for the caller.
 */
#include "qmc/screens/UfrmSabores.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/EditEx.h"
#include "qmc/GerencialQmc.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The slices column takes digits only, at most two of them.
class TDelegadoFatiasQmc final : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // An empty cell passes the pattern as well and counts as 0 when posted. The validator belongs to
  // the editor and goes away with it.
  QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &o, const QModelIndex &i) const override
  {
    QWidget *w = QStyledItemDelegate::createEditor(pai, o, i);
    if (auto *e = qobject_cast<QLineEdit *>(w))
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,2}"_s), e));
    return w;
  }
};

// True while a cell editor is open: the editor is a child of the grid's viewport, whereas the
// focus on the grid itself does not count.
bool EditandoSabores(QTableWidget *grade)
{
  QWidget *foco = QApplication::focusWidget();
  return foco && grade->viewport()->isAncestorOf(foco);
}

// The order has to match the header labels and the way Execute fills the columns.
enum ColunaSaborQmc { kColFatiasSabor, kColValorSabor, kColIdSabor, kColNomeSabor };

} // namespace

TfrmSabores::TfrmSabores(QWidget *parent, const QSqlDatabase &conexao) : QDialog(parent), fConexao(conexao)
{
  setObjectName(u"frmSabores"_s);
  setWindowTitle(u"Sabores"_s);
  lblTitulo = new QLabel(this);
  lblTitulo->setObjectName(u"lblTitulo"_s);
  lblTitulo->setAlignment(Qt::AlignCenter);
  QFont f = lblTitulo->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  lblTitulo->setFont(f);
  DBGridEx1 = new QTableWidget(0, 4, this);
  DBGridEx1->setObjectName(u"DBGridEx1"_s);
  DBGridEx1->setHorizontalHeaderLabels({u"Qtde. Fatias"_s, u"Valor"_s, u"ID"_s, u"Nome"_s});
  DBGridEx1->horizontalHeader()->setStretchLastSection(true);
  DBGridEx1->verticalHeader()->hide();
  // The grid does not take ownership of a delegate, so it is made the parent to have it freed.
  DBGridEx1->setItemDelegateForColumn(kColFatiasSabor, new TDelegadoFatiasQmc(DBGridEx1));
  DBGridEx1->setEditTriggers(QAbstractItemView::AllEditTriggers);
  // itemChanged also fires for changes made by code, even to font or colour; bPreenchendo keeps
  // those away from Postar.
  connect(DBGridEx1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
    if (!bPreenchendo && i->column() == kColFatiasSabor)
      Postar(i->row());
  });
  auto *lResumo = new QLabel(u"Resumo"_s, this);
  mResumo = new QPlainTextEdit(this);
  mResumo->setObjectName(u"mResumo"_s);
  mResumo->setReadOnly(true);
  mResumo->setFont(QFont(u"Monospace"_s));
  mResumo->setMaximumWidth(260);
  // Set as the document's default, the alignment also holds for text put in later by Postar.
  QTextOption alinhamento = mResumo->document()->defaultTextOption();
  alinhamento.setAlignment(Qt::AlignRight);
  mResumo->document()->setDefaultTextOption(alinhamento);
  BtnOk = new QPushButton(u"OK"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  btnBuscar = new QPushButton(u"(F3) Buscar"_s, this);
  btnBuscar->setObjectName(u"btnBuscar"_s);
  for (QPushButton *b : {BtnOk, BtnCancel, btnBuscar})
    b->setAutoDefault(false);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmSabores::btnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnBuscar, &QPushButton::clicked, this, &TfrmSabores::Buscar);

  auto *direita = new QVBoxLayout;
  direita->addWidget(lResumo);
  direita->addWidget(mResumo);
  auto *meio = new QHBoxLayout;
  meio->addWidget(DBGridEx1, 1);
  meio->addLayout(direita);
  auto *botoes = new QHBoxLayout;
  botoes->addWidget(btnBuscar);
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  auto *l = new QVBoxLayout(this);
  l->addWidget(lblTitulo);
  l->addLayout(meio);
  l->addLayout(botoes);
  resize(760, 460);
}

TfrmSabores::~TfrmSabores() = default;

void TfrmSabores::Execute(const uDtoTamanho::TTamanhoDto &tamanho)
{
  // Refused before anything is loaded, so an earlier distribution and its grid stay as they were.
  if (tamanho.ID() <= 0)
    throw EParamError(u"A ID do tamanho deve ser maior que ZERO."_s);
  auto sabores = GerencialQmc::GetSabores(tamanho.ID());
  const bool maior = pizzaqmc::PrecoPeloMaiorSabor(fConexao);
  // The list is moved into the distribution, so from here on the flavours are read through
  // Sabores().
  fDistribuicao = std::make_unique<pizzaqmc::TDistribuicaoSabores>(tamanho, std::move(sabores), maior, windowTitle());
  lblTitulo->setText(pizzaqmc::TituloSabores(tamanho.QtdeFatias()));
  // setItem emits itemChanged too. Unguarded, the slice cell of a new row would start Postar while
  // the other cells of that row do not exist yet.
  bPreenchendo = true;
  const TListaSaboresDto &lista = fDistribuicao->Sabores();
  DBGridEx1->setRowCount(int(lista.Count()));
  for (int r = 0; r < lista.Count(); ++r) {
    const TSaborDto *s = lista.GetObject(r);
    auto *fatias = new QTableWidgetItem(u"0"_s);
    DBGridEx1->setItem(r, kColFatiasSabor, fatias);
    const QStringList outros{FormatarValor(s->Valor(), ffFixed, 4), QString::number(s->ID()), s->Nome()};
    // The three texts belong to columns 1 to 3, hence c + 1: the price at c = 0 goes to column 1,
    // the name at c = 2 to column 3. Column 0 stays the only editable one.
    for (int c = 0; c < 3; ++c) {
      auto *i = new QTableWidgetItem(outros.at(c));
      i->setFlags(i->flags() & ~Qt::ItemIsEditable);
      i->setBackground(TEditEx::CorSomenteLeituraPadrao());
      DBGridEx1->setItem(r, c + 1, i);
    }
  }
  bPreenchendo = false;
  if (DBGridEx1->rowCount() > 0)
    DBGridEx1->setCurrentCell(0, kColFatiasSabor);
  mResumo->clear();
}

// Offers the count of one row to the distribution. A refused count is shown as 0, and the summary
// is then rebuilt from what the distribution holds.
void TfrmSabores::Postar(int linha)
{
  if (!fDistribuicao)
    return;
  // Text that is not a number, such as an empty cell, gives 0.
  const int fatias = DBGridEx1->item(linha, kColFatiasSabor)->text().toInt();
  const bool aceito = fDistribuicao->DefinirFatias(linha, fatias);
  // Without the guard, the text, font and colour set below would each emit itemChanged and call
  // Postar again from within itself.
  bPreenchendo = true;
  if (!aceito)
    DBGridEx1->item(linha, kColFatiasSabor)->setText(u"0"_s);
  // Rows with slices in bold blue.
  for (int r = 0; r < DBGridEx1->rowCount(); ++r) {
    // The mark is taken from the distribution and not from the cell text, and every row is gone
    // through, so a row that lost its slices turns plain again.
    const bool com = fDistribuicao->Sabores().GetObject(r)->QtdeFatias() > 0;
    for (int c = 0; c < 4; ++c) {
      QTableWidgetItem *i = DBGridEx1->item(r, c);
      QFont f = i->font();
      f.setBold(com);
      i->setFont(f);
      // An empty brush gives the cell back its normal text colour.
      i->setForeground(com ? QBrush(Qt::blue) : QBrush());
    }
  }
  bPreenchendo = false;
  mResumo->setPlainText(fDistribuicao->Resumo());
}

void TfrmSabores::Buscar()
{
  if (!fDistribuicao)
    return;
  TlstAuxiliar lista(this, fConexao);
  lista.setWindowTitle(u"Busca"_s);
  // The search is limited to products linked to the size in hand, with tpOpcional 'N' and status
  // 'A'.
  lista.zrqAuxiliar->SetSQL(u"SELECT p.idProduto AS ID, p.nome AS Nome FROM produtos_tamanho pt"
                            " JOIN produtos p ON p.idProduto = pt.idProduto WHERE pt.idTamanho = :vzTamanho"
                            " AND p.tpOpcional = 'N' AND p.status = 'A' AND (p.idProduto LIKE %% OR p.nome LIKE %%)"
                            " ORDER BY p.idProduto"_s);
  lista.zrqAuxiliar->SetParam(u"vzTamanho"_s, fDistribuicao->Tamanho().ID());
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty()) {
    const QString id = lista.zrqAuxiliar->FieldByName(u"ID"_s).AsString();
    // The found product is matched by the text of the ID column. If no row carries that ID, the
    // current cell stays where it is.
    for (int r = 0; r < DBGridEx1->rowCount(); ++r)
      if (DBGridEx1->item(r, kColIdSabor)->text() == id)
        DBGridEx1->setCurrentCell(r, kColFatiasSabor);
  }
}

void TfrmSabores::btnOkClick()
{
  if (!fDistribuicao)
    return;
  // A slice count still being typed is posted first.
  if (EditandoSabores(DBGridEx1))
    DBGridEx1->setCurrentCell(DBGridEx1->currentRow(), kColValorSabor);
  // Leaving the cell above commits its editor and so runs Postar, which is why the confirmation
  // comes after it. A null result means the distribution was refused; the dialog stays open with
  // the focus back in the grid.
  fSelecionados = fDistribuicao->Confirmar();
  if (!fSelecionados) {
    DBGridEx1->setFocus();
    return;
  }
  // Taken only after a successful confirmation, so price and flavours belong together.
  fValorPizza = fDistribuicao->ValorPizza();
  accept();
}

// Return moves to the OK button and does not press it. Escape during an edit stops here, because
// QDialog would close the whole dialog and lose the slices already entered.
void TfrmSabores::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_F3) {
    Buscar();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    BtnOk->setFocus();
    return;
  }
  if (e->key() == Qt::Key_Escape && EditandoSabores(DBGridEx1))
    return;
  QDialog::keyPressEvent(e);
}
