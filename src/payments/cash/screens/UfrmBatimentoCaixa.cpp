/*
 * Lets the operator fill in a TBatimentoCaixaModelo through a grid and closes only when the model
 * accepts the save or the operator cancels. The delegate supplies the cell editors, and what is
 * typed goes into the model, not the dialog. Focar is the common way to move to a cell: showEvent
 * uses it for the first one, eventFilter to go down on Enter, and BtnSalvarClick to return to the
 * cell that stopped the save.
 */
#include "payments/cash/screens/UfrmBatimentoCaixa.h"

#include "core/Dialogos.h"
#include "payments/cash/BatimentoCaixaModelo.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The editors of the count: amounts as typed with the decimal comma, reasons of 100 characters.
class TDelegadoBatimento : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
  {
    auto *e = new QLineEdit(parent);
    if (index.column() == TBatimentoCaixaModelo::colValorInformado) {
      e->setAlignment(Qt::AlignRight);
      // With the Brazilian locale "12,50" is accepted, while a third decimal, a minus sign or an
      // exponent is refused. The editor owns the validator.
      auto *v = new QDoubleValidator(0, 999999999, 2, e);
      v->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
      v->setNotation(QDoubleValidator::StandardNotation);
      e->setValidator(v);
    } else {
      e->setMaxLength(100);
    }
    return e;
  }
};

} // namespace

TfrmBatimentoCaixa::TfrmBatimentoCaixa(TBatimentoCaixaModelo &modelo, QWidget *parent)
    : QDialog(parent), fModelo(modelo)
{
  setObjectName(u"frmBatimentoCaixa"_s);
  setWindowTitle(u"Batimento do Caixa"_s);
  grdBatimento = new QTableView(this);
  grdBatimento->setObjectName(u"grdBatimento"_s);
  // The view does not own the model, which must outlive the dialog. It is set before the column
  // widths because the header has no sections to size until then.
  grdBatimento->setModel(&fModelo);
  grdBatimento->setItemDelegate(new TDelegadoBatimento(grdBatimento));
  grdBatimento->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grdBatimento->setSelectionMode(QAbstractItemView::SingleSelection);
  grdBatimento->verticalHeader()->hide();
  grdBatimento->setColumnWidth(TBatimentoCaixaModelo::colCodTipoPg, 60);
  grdBatimento->setColumnWidth(TBatimentoCaixaModelo::colDescricao, 160);
  grdBatimento->setColumnWidth(TBatimentoCaixaModelo::colValorInformado, 100);
  grdBatimento->setColumnWidth(TBatimentoCaixaModelo::colMotivo, 300);
  grdBatimento->installEventFilter(this);
  BtnSalvar = new QPushButton(u"Salvar"_s, this);
  BtnSalvar->setObjectName(u"BtnSalvar"_s);
  // Buttons in a QDialog are auto-default, so without this Enter could press one instead of moving
  // through the rows.
  BtnSalvar->setAutoDefault(false);
  BtnCancelar = new QPushButton(u"Cancelar"_s, this);
  BtnCancelar->setObjectName(u"BtnCancelar"_s);
  BtnCancelar->setAutoDefault(false);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnSalvar);
  botoes->addWidget(BtnCancelar);
  auto *l = new QVBoxLayout(this);
  l->addWidget(grdBatimento);
  l->addLayout(botoes);
  resize(660, 360);
  connect(BtnSalvar, &QPushButton::clicked, this, &TfrmBatimentoCaixa::BtnSalvarClick);
  // Cancelling does not touch the model, so values already committed to it stay there.
  connect(BtnCancelar, &QPushButton::clicked, this, &TfrmBatimentoCaixa::reject);
  // The reason column can appear while the dialog is open; passing this as context ends the
  // connection with the dialog, as the model lives longer.
  connect(&fModelo, &TBatimentoCaixaModelo::MotivoVisivel, this,
          [this] { grdBatimento->setColumnHidden(TBatimentoCaixaModelo::colMotivo, false); });
}

void TfrmBatimentoCaixa::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // In conference mode the reasons are visible and the cursor starts on them; otherwise it starts
  // on the amounts.
  grdBatimento->setColumnHidden(TBatimentoCaixaModelo::colMotivo, !fModelo.bConferencia());
  if (fModelo.rowCount() > 0)
    Focar(0, fModelo.bConferencia() ? TBatimentoCaixaModelo::colMotivo : TBatimentoCaixaModelo::colValorInformado);
}

void TfrmBatimentoCaixa::Focar(int linha, int coluna)
{
  const QModelIndex i = fModelo.index(linha, coluna);
  grdBatimento->setFocus();
  grdBatimento->setCurrentIndex(i);
  // A read-only cell gets just the cursor, since edit() would fail on it.
  if (fModelo.flags(i) & Qt::ItemIsEditable)
    grdBatimento->edit(i);
}

void TfrmBatimentoCaixa::BtnSalvarClick()
{
  // The row being edited is posted first.
  if (QWidget *editor = grdBatimento->indexWidget(grdBatimento->currentIndex()))
    editor->clearFocus();
  grdBatimento->setFocus();
  // Salvar must come after the editor loses focus, because that is when the delegate commits the
  // typed text to the model.
  const auto r = fModelo.Salvar();
  if (r.fechar) {
    accept();
    return;
  }
  Focar(r.linha, r.coluna);
  if (r.avisarMotivo)
    Mensagem(u"Informe o motivo da diferença do valor no caixa."_s, windowTitle(), MB_ICONERROR);
}

// Returning true swallows the key, and false leaves it to the grid.
bool TfrmBatimentoCaixa::eventFilter(QObject *obj, QEvent *e)
{
  if (obj == grdBatimento && e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    const int ultima = fModelo.rowCount() - 1;
    const QModelIndex atual = grdBatimento->currentIndex();
    switch (k->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Down:
      // With 5 rows ultima is 4, so Tab and Down stop at row 4. In an empty grid both sides are -1
      // and the key is swallowed too.
      return atual.row() >= ultima;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter on row 3 of 5 goes to row 4 in the same column; on row 4 it saves.
      if (atual.row() >= ultima)
        BtnSalvarClick();
      else
        Focar(atual.row() + 1, atual.column());
      return true;
    default:
      break;
    }
  }
  return QDialog::eventFilter(obj, e);
}
