#include "registers/screens/UfrmVisualizarImagem.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TfrmVisualizarImagem::TfrmVisualizarImagem(const QPixmap &imagem, QWidget *parent) : QDialog(parent), fImagem(imagem)
{
  setObjectName(QStringLiteral("TfrmVisualizarImagem"));
  setWindowTitle(QStringLiteral("Visualizar imagem"));
  auto *layout = new QVBoxLayout(this);
  auto *caixa = new QScrollArea(this);
  caixa->setObjectName(QStringLiteral("ScrollBox1"));
  caixa->setWidgetResizable(true);
  Image1 = new QLabel(caixa);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  caixa->setWidget(Image1);
  layout->addWidget(caixa, 1);
  auto *sair = new QPushButton(QStringLiteral("Sair"), this);
  sair->setObjectName(QStringLiteral("BtnSair"));
  layout->addWidget(sair, 0, Qt::AlignRight);
  connect(sair, &QPushButton::clicked, this, &QDialog::reject);
  resize(640, 480);
  if (parent)
    move(parent->window()->geometry().center() - rect().center());
}

void TfrmVisualizarImagem::resizeEvent(QResizeEvent *e)
{
  QDialog::resizeEvent(e);
  if (!fImagem.isNull())
    Image1->setPixmap(fImagem.scaled(Image1->parentWidget()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
