/*
 * Builds the about box entirely in the constructor: a logo painted at run time, the product name,
 * the version text and two buttons. LogoSobre needs no image file, and VersaoPrograma is asked
 * once, when the box is created. The buttons lead to the change history dialog or close the box.
 */
#include "shell/screens/UfrmSobre.h"

#include "core/Sistema.h"
#include "shell/screens/UfrmVersoes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The product's logo: its initials on the product's colours.
QPixmap LogoSobre()
{
  QPixmap p(180, 180);
  // A new pixmap has undefined content, so it is filled first; white matches the dialog's
  // background and hides the corners outside the circle.
  p.fill(Qt::white);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0x1f, 0x3a, 0x5f));
  g.drawEllipse(QRectF(10, 10, 160, 160));
  g.setBrush(QColor(0x25, 0xd3, 0x66));
  // Painted second to lie over the large circle. Its centre (138, 138) is about 68 pixels from
  // (90, 90), so with its radius of 20 it reaches some 8 pixels past the large circle's radius of
  // 80.
  g.drawEllipse(QRectF(118, 118, 40, 40));
  QFont f(u"Sans Serif"_s);
  // Given in pixels, not points, so the letters keep their proportion to the 160 pixel circle at
  // any screen resolution.
  f.setPixelSize(64);
  f.setBold(true);
  g.setFont(f);
  g.setPen(Qt::white);
  g.drawText(QRectF(10, 10, 160, 160), Qt::AlignCenter, u"VT"_s);
  return p;
}

} // namespace

TfrmSobre::TfrmSobre(QWidget *parent) : QDialog(parent)
{
  setObjectName(u"frmSobre"_s);
  setWindowTitle(u"Sobre"_s);
  setFixedSize(361, 368);
  // Only the Window role of the copied palette changes, so texts and buttons keep the colours they
  // inherited.
  QPalette branco = palette();
  branco.setColor(QPalette::Window, Qt::white);
  setPalette(branco);
  setAutoFillBackground(true);

  auto *layout = new QVBoxLayout(this);
  auto *imagem = new QLabel(this);
  imagem->setObjectName(u"Image1"_s);
  imagem->setAlignment(Qt::AlignCenter);
  imagem->setPixmap(LogoSobre());
  layout->addWidget(imagem, 1);

  auto *nome = new QLabel(u"Vorda Tarvik"_s, this);
  nome->setObjectName(u"Label4"_s);
  nome->setAlignment(Qt::AlignCenter);
  QFont grande = nome->font();
  grande.setPointSize(16);
  grande.setBold(true);
  nome->setFont(grande);
  layout->addWidget(nome);

  auto *linhaVersao = new QHBoxLayout;
  auto *rotulo = new QLabel(u"Versão Atual: "_s, this);
  rotulo->setObjectName(u"Label3"_s);
  lbVersao = new QLabel(VersaoPrograma(), this);
  lbVersao->setObjectName(u"lbVersao"_s);
  lbVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  linhaVersao->addWidget(rotulo);
  linhaVersao->addWidget(lbVersao, 1);
  layout->addLayout(linhaVersao);

  auto *barra = new QHBoxLayout;
  auto *versoes = new QPushButton(u"Versões"_s, this);
  versoes->setObjectName(u"BitBtn1"_s);
  versoes->setToolTip(u"Sair da lista"_s);
  connect(versoes, &QPushButton::clicked, this, &TfrmSobre::BitBtn1Click);
  auto *sair = new QPushButton(u"Sair"_s, this);
  sair->setObjectName(u"BtnOk"_s);
  sair->setToolTip(u"Sair da lista"_s);
  sair->setDefault(true);
  connect(sair, &QPushButton::clicked, this, &TfrmSobre::BtnOkClick);
  barra->addWidget(versoes);
  barra->addStretch();
  barra->addWidget(sair);
  layout->addLayout(barra);
}

void TfrmSobre::BitBtn1Click()
{
  // The dialog lives on the stack: exec returns once it is closed, and the next click builds a new
  // one that reads the history again.
  TfrmVersoes versoes(this);
  versoes.exec();
}

void TfrmSobre::BtnOkClick() { close(); }
