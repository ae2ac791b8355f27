/*
 * Shows a list of sizes as checkable tiles, two to a row, and hands back a copy of the chosen one.
 * A tile's place in Tiles, its id in the button group and its position in the size list are the
 * same number, so fAtual alone identifies the choice. The caller runs the dialog and reads
 * Tamanho() once it is accepted.
 */
#include "qmc/screens/UfrmTamanhos.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmTamanhos::TfrmTamanhos(QWidget *parent, std::unique_ptr<uDtoTamanho::TListaTamamhosDto> tamanhos)
    : QDialog(parent), lstTamamhos(std::move(tamanhos))
{
  setObjectName(u"frmTamanhos"_s);
  setWindowTitle(u"Tamanhos"_s);
  // A null list is replaced by an empty one, so the Count() and IsEmpty() calls below need no null
  // check.
  if (!lstTamamhos)
    lstTamamhos = std::make_unique<uDtoTamanho::TListaTamamhosDto>();
  DBCtrlGrid1 = new QWidget(this);
  DBCtrlGrid1->setObjectName(u"DBCtrlGrid1"_s);
  auto *grade = new QGridLayout(DBCtrlGrid1);
  fGrupo = new QButtonGroup(this);
  fGrupo->setExclusive(true);
  for (qsizetype i = 0; i < lstTamamhos->Count(); ++i) {
    auto *tile = new QPushButton(lstTamamhos->GetObject(i)->Nome(), DBCtrlGrid1);
    tile->setObjectName(u"tile"_s + QString::number(i));
    tile->setCheckable(true);
    tile->setMinimumSize(160, 70);
    QFont f = tile->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    tile->setFont(f);
    fGrupo->addButton(tile, int(i));
    // Filled row by row: index 3 lands in row 1, column 1.
    grade->addWidget(tile, int(i / 2), int(i % 2));
    Tiles.append(tile);
  }
  // A plain click makes the tile current; a double click confirms it.
  connect(fGrupo, &QButtonGroup::idClicked, this, [this](int id) { SetAtual(id); });
  BtnOk = new QPushButton(u"OK"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  auto *l = new QVBoxLayout(this);
  l->addWidget(DBCtrlGrid1);
  l->addLayout(botoes);
  // The first tile starts as current; -1 marks an empty list, for which Tamanho() returns a
  // default-built size.
  SetAtual(lstTamamhos->IsEmpty() ? -1 : 0);
}

TfrmTamanhos::~TfrmTamanhos() = default;

void TfrmTamanhos::SetAtual(int indice)
{
  fAtual = indice;
  if (indice >= 0 && indice < Tiles.size()) {
    Tiles.at(indice)->setChecked(true);
    Tiles.at(indice)->setFocus();
  }
}

uDtoTamanho::TTamanhoDto TfrmTamanhos::Tamanho() const
{
  if (fAtual < 0 || fAtual >= lstTamamhos->Count())
    return {};
  return *lstTamamhos->GetObject(fAtual);
}

void TfrmTamanhos::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
