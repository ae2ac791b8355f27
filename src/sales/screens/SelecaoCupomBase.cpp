/*
 * Runs a coupon query into a grid and hands back the key and month of the chosen row. The caller
 * sets the connection, a derived picker turns the stored template into a finished query and passes
 * it to Abrir, and OK copies the row into fChave and fData, to be read once the dialog has been
 * accepted. The dataset is a child of the dialog and is reused when the list is opened again.
 */
#include "sales/screens/SelecaoCupomBase.h"

#include "core/Dialogos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transacao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vendas {

TfrmSelecaoCupomBase::TfrmSelecaoCupomBase(QWidget *parent) : QDialog(parent)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  cxGrid1 = new QTableView(this);
  cxGrid1->setObjectName(u"cxGrid1"_s);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->verticalHeader()->hide();
  BtnOk = new QPushButton(u"OK"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnOk->setToolTip(u"Ok"_s);
  // Without autoDefault, Enter is left to keyPressEvent instead of to whichever button QDialog
  // would pick.
  BtnOk->setAutoDefault(false);
  BtnCancelar = new QPushButton(u"Cancelar"_s, this);
  BtnCancelar->setObjectName(u"BtnCancelar"_s);
  BtnCancelar->setToolTip(u"Cancelar"_s);
  BtnCancelar->setAutoDefault(false);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancelar);
  fLayout = new QVBoxLayout(this);
  fLayout->addWidget(cxGrid1);
  fLayout->addLayout(botoes);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmSelecaoCupomBase::BtnOkClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  fSQL = TSelecaoCupons::SqlModelo();
}

void TfrmSelecaoCupomBase::Abrir(const TConsultaCupons &consulta)
{
  // Created on first use because the connection arrives through SetConector, after construction.
  if (!qryCupons) {
    qryCupons = new TDataSet(fConector, this);
    qryCupons->setObjectName(u"qryCupons"_s);
  }
  qryCupons->Close();
  qryCupons->SetSQL(consulta.Sql);
  for (auto it = consulta.Parametros.cbegin(); it != consulta.Parametros.cend(); ++it)
    qryCupons->SetParam(it.key(), it.value());
  try {
    qryCupons->Open();
  } catch (...) {
    // The read is ended on failure too, before the exception goes on to the caller.
    EncerrarLeitura(fConector);
    throw;
  }
  EncerrarLeitura(fConector);
  qryCupons->FieldByName(u"dtEmissao"_s).SetDisplayLabel(fRotuloData);
  qryCupons->FieldByName(u"dtEmissao"_s).SetDisplayFormat(u"dd/mm/yyyy"_s);
  qryCupons->FieldByName(u"Hr Emissão"_s).SetDisplayWidth(8);
  qryCupons->FieldByName(u"Valor"_s).SetDisplayFormat(u"0.00"_s);
  qryCupons->FieldByName(u"Chave"_s).SetDisplayWidth(44);
  qryCupons->FieldByName(u"Cliente"_s).SetDisplayWidth(64);
  qryCupons->FieldByName(u"dtEmissao"_s).SetVisible(fMostrarData);
  if (cxGrid1->model() != qryCupons)
    cxGrid1->setModel(qryCupons);
  // Hidden by position while the field above goes by name, so the query has to return dtEmissao as
  // its first column.
  cxGrid1->setColumnHidden(0, !fMostrarData);
  // The key shown whole; the customer takes the rest.
  const int chave = qryCupons->FieldByName(u"Chave"_s).Index();
  cxGrid1->setColumnWidth(chave, cxGrid1->fontMetrics().horizontalAdvance(QString(44, u'0')) + 12);
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  if (!qryCupons->IsEmpty())
    cxGrid1->selectRow(0);
}

void TfrmSelecaoCupomBase::BtnOkClick()
{
  if (!qryCupons || !qryCupons->Active() || qryCupons->IsEmpty()) {
    Mensagem(MensagemVazia(), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  const QModelIndex atual = cxGrid1->currentIndex();
  // Grid rows count from 0 and records from 1, so row 2 is record 3. Without a current row the
  // dataset's own position decides.
  if (atual.isValid())
    qryCupons->SetRecNo(atual.row() + 1);
  fChave = qryCupons->FieldByName(u"Chave"_s).AsString();
  // Year and month alone: 5 March 2024 gives 202403.
  fData = qryCupons->FieldByName(u"dtEmissao"_s).AsDateTime().date().toString(u"yyyyMM"_s);
  accept();
}

void TfrmSelecaoCupomBase::keyPressEvent(QKeyEvent *e)
{
  switch (e->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: BtnOk->click(); break;
  case Qt::Key_Escape: BtnCancelar->click(); break;
  // Returning here skips the accept below, so QDialog decides what becomes of the event.
  default: QDialog::keyPressEvent(e); return;
  }
  e->accept();
}

} // namespace vendas
