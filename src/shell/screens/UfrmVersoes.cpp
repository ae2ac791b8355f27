/*
 * Shows the change history, read from a JSON resource built into the program, as a tree of
 * versions and their changes. The constructor only lays out the empty tree and the button;
 * showEvent fills it, so a missing resource is reported when the dialog is shown and not when it
 * is created.
 */
#include "shell/screens/UfrmVersoes.h"

#include "core/Exceptions.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmVersoes::TfrmVersoes(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(u"frmVersoes"_s);
  setWindowTitle(u"Versões"_s);
  setFixedSize(585, 422);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fArvore = new QTreeWidget(this);
  fArvore->setObjectName(u"tvVersoes"_s);
  fArvore->setHeaderHidden(true);
  fArvore->setColumnCount(1);
  fArvore->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(fArvore, 1);
  auto *barra = new QHBoxLayout;
  barra->setContentsMargins(6, 6, 6, 6);
  barra->addStretch();
  auto *sair = new QPushButton(u"Sair"_s, this);
  sair->setObjectName(u"BtnOk"_s);
  sair->setToolTip(u"Sair da lista"_s);
  connect(sair, &QPushButton::clicked, this, &TfrmVersoes::BtnOkClick);
  barra->addWidget(sair);
  layout->addLayout(barra);
}

// A dialog can be shown more than once, and each show loads the list again; the clear in
// CarregarVersoes keeps the versions from appearing twice.
void TfrmVersoes::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  CarregarVersoes();
}

void TfrmVersoes::CarregarVersoes()
{
  fArvore->clear();
  QFile arquivo(u":/Versoes.json"_s);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw EFileError(u"Histórico de versões não encontrado."_s);
  // Content that does not parse as a JSON array gives an empty array, so the tree stays empty
  // without an error; only a file that cannot be opened raises one.
  const QJsonArray versoes = QJsonDocument::fromJson(arquivo.readAll()).array();
  QTreeWidgetItem *ultima = nullptr;
  for (const QJsonValue &v : versoes) {
    const QJsonObject o = v.toObject();
    // Passing the tree as parent both appends the node and gives the tree its ownership; the
    // change lines below hang from the version node in the same way.
    ultima = new QTreeWidgetItem(fArvore, {u"Versão "_s + o.value(u"versao"_s).toString() + u' ' +
                                           o.value(u"data"_s).toString()});
    for (const QJsonValue &i : o.value(u"itens"_s).toArray())
      new QTreeWidgetItem(ultima, {i.toString()});
  }
  // The node left in ultima is the last of the array, so the resource must list the versions from
  // oldest to newest for the newest to open. It is null when the list is empty.
  if (ultima)
    fArvore->expandRecursively(fArvore->indexFromItem(ultima));
}

void TfrmVersoes::BtnOkClick() { close(); }
