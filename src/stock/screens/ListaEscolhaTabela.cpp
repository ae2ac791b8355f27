/*
 * Base dialog for choosing one id from a two-column table. A derived list loads its rows with
 * Preencher, may then call Posicionar to preselect one, and its caller reads IdEscolhido after
 * exec. The ids live only as text in column 0, so filling, searching and reading all depend on
 * that column.
 */
#include "stock/screens/ListaEscolhaTabela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TListaEscolhaTabela::TListaEscolhaTabela(QWidget *parent, const QSqlDatabase &conexao, const QString &titulo,
                                         const QString &coluna)
    : QDialog(parent), fConexao(conexao)
{
  setWindowTitle(titulo);
  resize(420, 320);
  auto *layout = new QVBoxLayout(this);
  grdTabela = new QTableWidget(0, 2, this);
  grdTabela->setObjectName(QStringLiteral("grdTabela"));
  grdTabela->setHorizontalHeaderLabels({QStringLiteral("ID"), coluna});
  grdTabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdTabela->setSelectionMode(QAbstractItemView::SingleSelection);
  grdTabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdTabela->horizontalHeader()->setStretchLastSection(true);
  grdTabela->verticalHeader()->hide();
  layout->addWidget(grdTabela);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnOk = new QPushButton(QStringLiteral("Ok e Sair"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  // As the default button, it lets Enter confirm the selected row.
  BtnOk->setDefault(true);
  botoes->addWidget(BtnCancel);
  botoes->addWidget(BtnOk);
  layout->addLayout(botoes);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces the earlier rows, and the table owns the new items. The first row is selected so that
// Ok has a choice at once.
void TListaEscolhaTabela::Preencher(const QList<QPair<int, QString>> &linhas)
{
  grdTabela->setRowCount(int(linhas.size()));
  for (int i = 0; i < linhas.size(); ++i) {
    grdTabela->setItem(i, 0, new QTableWidgetItem(QString::number(linhas.at(i).first)));
    grdTabela->setItem(i, 1, new QTableWidgetItem(linhas.at(i).second));
  }
  if (!linhas.isEmpty())
    grdTabela->selectRow(0);
}

// Turns the text of column 0 back into a number, which relies on Preencher having put an item in
// every row.
int TListaEscolhaTabela::IdEscolhido() const
{
  const int linha = grdTabela->currentRow();
  if (linha < 0 || linha >= grdTabela->rowCount())
    return -1;
  return grdTabela->item(linha, 0)->text().toInt();
}

// Needs the rows loaded first, as on an empty table it does nothing. With ids 3, 8 and 12, asking
// for 8 selects row 1 and asking for 5 selects row 0.
void TListaEscolhaTabela::Posicionar(int id)
{
  for (int i = 0; i < grdTabela->rowCount(); ++i)
    if (grdTabela->item(i, 0)->text().toInt() == id) {
      grdTabela->selectRow(i);
      return;
    }
  if (grdTabela->rowCount() > 0)
    grdTabela->selectRow(0);
}
