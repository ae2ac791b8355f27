#include "payments/screens/UfrmSelecaoTEF.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelecaoTEF::TfrmSelecaoTEF(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmSelecaoTEF"));
  setWindowTitle(QStringLiteral("Menu Operação"));
  Panel1 = new QLabel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setWordWrap(true);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setMinimumHeight(40);
  QFont f = Panel1->font();
  f.setBold(true);
  Panel1->setFont(f);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  BtnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
  BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  BtnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
  BtnVoltar->setObjectName(QStringLiteral("BtnVoltar"));
  for (QPushButton *b : {BtnConfirmar, BtnCancelar, BtnVoltar})
    b->setAutoDefault(false);

  auto *botoes = new QHBoxLayout;
  botoes->addWidget(BtnVoltar);
  botoes->addStretch();
  botoes->addWidget(BtnConfirmar);
  botoes->addWidget(BtnCancelar);
  auto *l = new QVBoxLayout(this);
  l->addWidget(Panel1);
  l->addWidget(ListBox1, 1);
  l->addLayout(botoes);
  resize(420, 320);

  connect(BtnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(BtnVoltar, &QPushButton::clicked, this, [this] { done(mrRetry); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TfrmSelecaoTEF::SetTitulo(const QString &titulo) { Panel1->setText(titulo); }

void TfrmSelecaoTEF::SetOpcoes(const QStringList &opcoes)
{
  ListBox1->clear();
  ListBox1->addItems(opcoes);
}

int TfrmSelecaoTEF::ItemSelecionado() const { return ListBox1->currentRow(); }

tef::TResultadoTela TfrmSelecaoTEF::Resultado() const
{
  switch (result()) {
  case QDialog::Accepted: return tef::rtConfirmar;
  case mrRetry: return tef::rtVoltar;
  default: return tef::rtCancelar;
  }
}

void TfrmSelecaoTEF::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  if (ListBox1->count() > 0)
    ListBox1->setCurrentRow(0);
  ListBox1->setFocus();
}

void TfrmSelecaoTEF::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    BtnConfirmar->click();
  else if (e->key() == Qt::Key_Escape)
    BtnCancelar->click();
  else
    QDialog::keyPressEvent(e);
}

tef::TResultadoTela TfrmSelecaoTEF::Executar(const QString &titulo, const QStringList &opcoes, int &item)
{
  TfrmSelecaoTEF f;
  f.SetTitulo(titulo);
  f.SetOpcoes(opcoes);
  f.exec();
  const tef::TResultadoTela r = f.Resultado();
  if (r == tef::rtConfirmar && f.ItemSelecionado() >= 0)
    item = f.ItemSelecionado();
  return r;
}
