/*
 * Fills a tick list with the extras offered for one flavour and, on confirmation, copies the
 * ticked ones and the typed note into that flavour. Execute only prepares the contents, so it has
 * to run before the dialog is shown. The rows of clbOpcionais and the entries of fLstOpcionais
 * share one index, and BtnOkClick relies on that to get from a ticked row back to its extra.
 * Cancelling leaves the flavour as it was.
 */
#include "qmc/screens/UfrmOpcionais.h"

#include "data/qmc/DtoItem.h"
#include "qmc/VendaQmc.h"
#include "stock/DtoProduto.h"
#include "stock/DtoTamanho.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmOpcionais::TfrmOpcionais(QWidget *parent, vendaqmc::ICatalogoQmc &catalogo)
    : QDialog(parent), fCatalogo(catalogo), fLstOpcionais(std::make_unique<TListaOpcionaisDto>())
{
  setObjectName(u"frmOpcionais"_s);
  setWindowTitle(u"Opcionais"_s);
  lSabor = new QLabel(this);
  lSabor->setObjectName(u"lSabor"_s);
  lSabor->setAlignment(Qt::AlignCenter);
  QFont f = lSabor->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  lSabor->setFont(f);
  clbOpcionais = new QListWidget(this);
  clbOpcionais->setObjectName(u"clbOpcionais"_s);
  clbOpcionais->installEventFilter(this);
  mObs = new QPlainTextEdit(this);
  mObs->setObjectName(u"mObs"_s);
  mObs->setMaximumHeight(70);
  BtnOk = new QPushButton(u"Ok"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmOpcionais::BtnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  auto *l = new QVBoxLayout(this);
  l->addWidget(lSabor);
  l->addWidget(clbOpcionais, 1);
  l->addWidget(new QLabel(u"Observações"_s, this));
  l->addWidget(mObs);
  l->addLayout(botoes);
  resize(420, 380);
}

TfrmOpcionais::~TfrmOpcionais() = default;

void TfrmOpcionais::Execute(TSaborDto &sabor, const uDtoTamanho::TTamanhoDto &tamanho)
{
  // Only the address is kept: the flavour must stay alive until the dialog has closed, as
  // BtnOkClick writes through it.
  fSabor = &sabor;
  lSabor->setText(sabor.Nome());
  fLstOpcionais = std::make_unique<TListaOpcionaisDto>();
  // A missing product, a product with ID 0 or a null result keeps the empty list made above, so
  // the loops below need no null check.
  if (auto produto = fCatalogo.GetSaida(QString::number(sabor.ID())); produto && produto->ID() != 0)
    if (auto lista = fCatalogo.GetOpcionais(*produto, tamanho.ID()))
      fLstOpcionais = std::move(lista);
  clbOpcionais->clear();
  for (const auto &o : *fLstOpcionais) {
    auto *i = new QListWidgetItem(o->Nome(), clbOpcionais);
    i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
    i->setCheckState(Qt::Unchecked);
  }
  mObs->clear();
}

void TfrmOpcionais::showEvent(QShowEvent *e)
{
  clbOpcionais->setFocus();
  QDialog::showEvent(e);
}

bool TfrmOpcionais::eventFilter(QObject *o, QEvent *e)
{
  if (o == clbOpcionais && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent *>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // Return only moves on to the button, and the key is consumed here so that the dialog does
      // not confirm on the same press.
      BtnOk->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmOpcionais::BtnOkClick()
{
  if (fSabor) {
    for (int i = 0; i < clbOpcionais->count() && i < fLstOpcionais->Count(); ++i)
      if (clbOpcionais->item(i)->checkState() == Qt::Checked) {
        // The flavour gets its own copy, so setting quantity and tick does not touch the entry in
        // fLstOpcionais.
        auto o = std::shared_ptr<TOpcionalDto>(fLstOpcionais->GetObject(i)->Clone());
        o->SetQtde(1);
        o->SetChecked(true);
        fSabor->Opcionais().Add(o);
      }
    fSabor->SetObs(mObs->toPlainText());
  }
  accept();
}
