/*
 * Builds a read-only window for a text report; the caller fills the public Memo1, as nothing here
 * puts text in it.
 */
#include "payments/cash/screens/UfrmVisualizarCaixa.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmVisualizarCaixa::TfrmVisualizarCaixa(QWidget *parent) : QDialog(parent)
{
  setObjectName(u"frmVisualizarCaixa"_s);
  setWindowTitle(u"Visualizar Caixa"_s);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(u"Memo1"_s);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A line wider than the window scrolls sideways; wrapping would break the columns.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Fixed pitch keeps the 48 columns aligned.
  QFont fonte(u"Courier New"_s);
  // The hint asks for another monospaced font where Courier New isn't installed.
  fonte.setStyleHint(QFont::Monospace);
  fonte.setFixedPitch(true);
  fonte.setPixelSize(13);
  Memo1->setFont(fonte);
  auto *sair = new QPushButton(u"Sair"_s, this);
  sair->setObjectName(u"BtnSair"_s);
  connect(sair, &QPushButton::clicked, this, &QDialog::accept);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(sair);
  auto *l = new QVBoxLayout(this);
  l->addWidget(Memo1);
  l->addLayout(botoes);
  // Only the height can be changed, from 550 to 830 pixels.
  setFixedWidth(427);
  setMinimumHeight(550);
  setMaximumHeight(830);
  resize(427, 650);
}
