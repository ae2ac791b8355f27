/*
 * Asks how much of one item to cancel and leaves the answer in Dados.FQtdeCancel. The caller fills
 * the product and the quantity in Dados before showing, and showEvent copies them to the labels.
 * Buttons, arrows and keypad signs step the quantity through Dados, after which
 * AtualizarQuantidade rewrites the box. Typed text takes the other way and reaches Dados only in
 * BtnOkClick.
 */
#include "qmc/screens/UfrmQuantidadeCancelamento.h"

#include "core/Numeros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TfrmQuantidadeCancelamento::TfrmQuantidadeCancelamento(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmQuantidadeCancelamento"));
  setWindowTitle(QStringLiteral("Quantidade"));
  auto *layout = new QVBoxLayout(this);
  auto *g = new QGridLayout;
  g->addWidget(new QLabel(QStringLiteral("Produto:"), this), 0, 0);
  lblProduto = new QLabel(this);
  lblProduto->setObjectName(QStringLiteral("lblProduto"));
  g->addWidget(lblProduto, 0, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Quantidade:"), this), 1, 0);
  lblQuantidade = new QLabel(this);
  lblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
  g->addWidget(lblQuantidade, 1, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Cancelar:"), this), 2, 0);
  btnMenos = new QPushButton(QStringLiteral("-"), this);
  btnMenos->setObjectName(QStringLiteral("btnMenos"));
  edtQtde = new QLineEdit(QStringLiteral("0"), this);
  edtQtde->setObjectName(QStringLiteral("edtQtde"));
  edtQtde->setAlignment(Qt::AlignRight);
  btnMais = new QPushButton(QStringLiteral("+"), this);
  btnMais->setObjectName(QStringLiteral("btnMais"));
  g->addWidget(btnMenos, 2, 1);
  g->addWidget(edtQtde, 2, 2);
  g->addWidget(btnMais, 2, 3);
  layout->addLayout(g);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch(1);
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  // With autoDefault off, Return is not turned into a button click by the dialog and arrives in
  // keyPressEvent.
  for (QPushButton *b : {btnMenos, btnMais, BtnOk, BtnCancel})
    b->setAutoDefault(false);
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  layout->addLayout(botoes);
  connect(btnMais, &QPushButton::clicked, this, [this] { btnMaisClick(); });
  connect(btnMenos, &QPushButton::clicked, this, [this] { btnMenosClick(); });
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
  edtQtde->installEventFilter(this);
}

void TfrmQuantidadeCancelamento::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // Centres the dialog on its parent's window. With the window at x = 100 and 800 wide the centre
  // is 499; a dialog 300 wide has its own centre at 149, so it goes to x = 350, with 250 free on
  // both sides.
  if (parentWidget())
    move(parentWidget()->window()->geometry().center() - rect().center());
  lblProduto->setText(Dados.FProduto);
  lblQuantidade->setText(FormatarValor(Dados.FQuantidade, ffFixed, 3));
  // Cleared on showing, so a dialog used a second time does not start with the previous quantity.
  Dados.FQtdeCancel = Currency();
  edtQtde->setFocus();
  AtualizarQuantidade();
}

void TfrmQuantidadeCancelamento::AtualizarQuantidade()
{
  edtQtde->setText(Dados.Texto());
  // With the text selected, the next digit typed replaces the number instead of being added to it.
  edtQtde->selectAll();
}

void TfrmQuantidadeCancelamento::btnMaisClick()
{
  Dados.Mais();
  AtualizarQuantidade();
}

void TfrmQuantidadeCancelamento::btnMenosClick()
{
  Dados.Menos();
  AtualizarQuantidade();
}

void TfrmQuantidadeCancelamento::BtnOkClick()
{
  // The text must be handed over before AtualizarQuantidade, which overwrites the box with the
  // quantity Dados arrived at.
  Dados.Confirmar(edtQtde->text());
  AtualizarQuantidade();
  accept();
}

void TfrmQuantidadeCancelamento::BtnCancelClick()
{
  // Steps already made with "+" are undone, so Dados does not keep a quantity the user refused.
  Dados.FQtdeCancel = Currency();
  reject();
}

// Sees the keys of the number box before the box does. Returning true drops the key, so a keypad
// sign steps the quantity without also being typed.
bool TfrmQuantidadeCancelamento::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == edtQtde && evento->type() == QEvent::KeyPress) {
    const auto *k = static_cast<QKeyEvent *>(evento);
    if (k->key() == Qt::Key_Up) {
      btnMaisClick();
      return true;
    }
    if (k->key() == Qt::Key_Down) {
      btnMenosClick();
      return true;
    }
    if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
      btnMaisClick();
      return true;
    }
    if (k->key() == Qt::Key_Minus && (k->modifiers() & Qt::KeypadModifier)) {
      btnMenosClick();
      return true;
    }
    // When Dados does not accept a comma, the key is swallowed and no decimals can be started.
    if (k->text() == u"," && !Dados.AceitaVirgula())
      return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

// Gets the keys that the focused widget did not use. A step already handled in eventFilter is
// consumed there and so is not counted twice. Escape goes through BtnCancelClick because the plain
// QDialog handling would reject without clearing the quantity.
void TfrmQuantidadeCancelamento::keyPressEvent(QKeyEvent *e)
{
  switch (e->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: BtnOkClick(); return;
  case Qt::Key_Escape: BtnCancelClick(); return;
  default: break;
  }
  if ((e->modifiers() & Qt::KeypadModifier) && e->key() == Qt::Key_Plus) {
    btnMaisClick();
    return;
  }
  if ((e->modifiers() & Qt::KeypadModifier) && e->key() == Qt::Key_Minus) {
    btnMenosClick();
    return;
  }
  QDialog::keyPressEvent(e);
}
