#include "payments/screens/UfrmSelecaoTEF.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QListWidget>

TfrmSelecaoTEF::TfrmSelecaoTEF(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmSelecaoTEF"));
  setWindowTitle(QStringLiteral("Menu Operação"));
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  fMoldura.Montar(this, ListBox1, 1);
  resize(420, 320);

  connect(fMoldura.BtnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TfrmSelecaoTEF::SetTitulo(const QString &titulo) { fMoldura.Panel1->setText(titulo); }

void TfrmSelecaoTEF::SetOpcoes(const QStringList &opcoes)
{
  ListBox1->clear();
  ListBox1->addItems(opcoes);
}

int TfrmSelecaoTEF::ItemSelecionado() const { return ListBox1->currentRow(); }

tef::TResultadoTela TfrmSelecaoTEF::Resultado() const
{
  return TMolduraTEF::Resultado(result());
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
  if (!fMoldura.Tecla(e))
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
