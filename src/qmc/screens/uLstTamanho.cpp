#include "qmc/screens/uLstTamanho.h"

#include "foundation/DM1.h"
#include "foundation/Exceptions.h"
#include "qmc/screens/uFchTamanho.h"

#include <QMdiSubWindow>

TlstTamanho::TlstTamanho(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Tamanhos"));
  Ficha = TClasseForm::De<TfchTamanho>();
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TlstTamanho: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqTamanho;
  ds->SetFieldDefLabel(QStringLiteral("idTamanho"), QStringLiteral("ID"));
  ds->SetFieldDefLabel(QStringLiteral("nome"), QStringLiteral("Nome"));
  ds->SetFieldDefWidth(QStringLiteral("nome"), 20);
  ds->SetFieldDefLabel(QStringLiteral("qtdeFatias"), QStringLiteral("Fatias"));
  ds->SetFieldDefLabel(QStringLiteral("qtdeSabores"), QStringLiteral("Sabores"));
  cxGrid1DBTableView1->SetDataSet(ds);
}

void TlstTamanho::FormShow()
{
  TDataSet *ds = cxGrid1DBTableView1->DataSet();
  if (!ds->Active())
    ds->Open();
  TlstBase::FormShow();
  // Each activation shows the sizes as they are now (a record form may have changed them).
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
      Proteger([this] {
        TDataSet *d = cxGrid1DBTableView1->DataSet();
        if (d->Active() && d->State() == TDataSetState::dsBrowse)
          d->Refresh();
      });
    });
}
