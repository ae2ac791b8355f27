#include "payments/screens/MolduraTEF.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void TMolduraTEF::Montar(QDialog *janela, QWidget *centro, int esticarCentro)
{
  Panel1 = new QLabel(janela);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setWordWrap(true);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setMinimumHeight(40);
  QFont f = Panel1->font();
  f.setBold(true);
  Panel1->setFont(f);
  BtnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), janela);
  BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), janela);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  BtnVoltar = new QPushButton(QStringLiteral("&Voltar"), janela);
  BtnVoltar->setObjectName(QStringLiteral("BtnVoltar"));
  for (QPushButton *b : {BtnConfirmar, BtnCancelar, BtnVoltar})
    b->setAutoDefault(false);

  auto *botoes = new QHBoxLayout;
  botoes->addWidget(BtnVoltar);
  botoes->addStretch();
  botoes->addWidget(BtnConfirmar);
  botoes->addWidget(BtnCancelar);
  auto *l = new QVBoxLayout(janela);
  l->addWidget(Panel1);
  l->addWidget(centro, esticarCentro);
  l->addLayout(botoes);

  QObject::connect(BtnCancelar, &QPushButton::clicked, janela, &QDialog::reject);
  QObject::connect(BtnVoltar, &QPushButton::clicked, janela, [janela] { janela->done(mrRetry); });
}

bool TMolduraTEF::Tecla(QKeyEvent *e) const
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    BtnConfirmar->click();
  else if (e->key() == Qt::Key_Escape)
    BtnCancelar->click();
  else
    return false;
  return true;
}

tef::TResultadoTela TMolduraTEF::Resultado(int resultadoJanela)
{
  switch (resultadoJanela) {
  case QDialog::Accepted: return tef::rtConfirmar;
  case mrRetry: return tef::rtVoltar;
  default: return tef::rtCancelar;
  }
}
