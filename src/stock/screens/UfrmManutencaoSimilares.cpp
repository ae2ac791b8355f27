/*
 * Shows the records of a caller's dataset that carry one similarity number and lets the user tick
 * which are to be updated. Abrir fills the grid and keeps each record's number in its ID cell;
 * BtnOkClick follows those numbers to write the ticks back. Between the two calls the dataset must
 * stay alive and keep its record order, or the marks land on other records.
 */
#include "stock/screens/UfrmManutencaoSimilares.h"

#include "core/Dialogos.h"
#include "platform/db/DataSet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTituloSimilares = QStringLiteral("Lista Atualização de Similares");

} // namespace

TfrmManutencaoSimilares::TfrmManutencaoSimilares(QWidget *parent) : TTelaSairSemSalvar(parent)
{
  setObjectName(QStringLiteral("TfrmManutencaoSimilares"));
  setWindowTitle(kTituloSimilares);
  auto *layout = new QVBoxLayout(this);
  cxGrid1 = new QTableWidget(0, 3, this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Descrição"), QStringLiteral("Atualizar")});
  cxGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(cxGrid1, 1);
  layout->addLayout(Botoes(QStringLiteral("Sair")));
}

void TfrmManutencaoSimilares::Abrir(TDataSet *lista, int idSimilar)
{
  fLista = lista;
  fIdSimilar = idSimilar;
  cxGrid1->setRowCount(0);
  if (!fLista)
    return;
  for (int r = 1; r <= fLista->RecordCount(); ++r) {
    // Record numbers start at 1. The loop moves the dataset's own cursor and does not put it back.
    fLista->SetRecNo(r);
    if (fLista->FieldByName(QStringLiteral("idSimilar")).AsInteger() != idSimilar)
      continue;
    const int linha = cxGrid1->rowCount();
    cxGrid1->insertRow(linha);
    auto *id = new QTableWidgetItem(fLista->FieldByName(QStringLiteral("ID")).AsString());
    // If records 2 and 5 match, grid rows 0 and 1 hold 2 and 5, so the grid row alone could not
    // find the record.
    id->setData(Qt::UserRole, r);
    cxGrid1->setItem(linha, 0, id);
    cxGrid1->setItem(linha, 1, new QTableWidgetItem(fLista->FieldByName(QStringLiteral("descricao")).AsString()));
    auto *marca = new QTableWidgetItem;
    marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    marca->setCheckState(fLista->FieldByName(QStringLiteral("Atualizar")).AsBoolean() ? Qt::Checked : Qt::Unchecked);
    cxGrid1->setItem(linha, 2, marca);
  }
}

void TfrmManutencaoSimilares::BtnOkClick()
{
  // Any answer but yes keeps the screen open with its ticks.
  if (Mensagem(QStringLiteral("Deseja gravar as alterações?"), kTituloSimilares, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (fLista) {
    for (int linha = 0; linha < cxGrid1->rowCount(); ++linha) {
      fLista->SetRecNo(cxGrid1->item(linha, 0)->data(Qt::UserRole).toInt());
      fLista->Edit();
      fLista->FieldByName(QStringLiteral("Atualizar")).SetAsBoolean(cxGrid1->item(linha, 2)->checkState() == Qt::Checked);
      fLista->Post();
    }
  }
  close();
}
