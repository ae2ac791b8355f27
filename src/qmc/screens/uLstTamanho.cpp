#include "qmc/screens/uLstTamanho.h"

#include "foundation/DM1.h"
#include "qmc/screens/uFchTamanho.h"

#include <QMdiSubWindow>

TlstTamanho::TlstTamanho(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Tamanhos"));
  Ficha = TClasseForm::De<TfchTamanho>();
  // Without the data module (the menu opened on its own) the list stays empty.
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    return;
  TDataSet *ds = dm->zqTamanho;
  DefinirColunas({{QStringLiteral("idTamanho"), QStringLiteral("ID")},
                  {QStringLiteral("nome"), QStringLiteral("Nome"), 20},
                  {QStringLiteral("qtdeFatias"), QStringLiteral("Fatias")},
                  {QStringLiteral("qtdeSabores"), QStringLiteral("Sabores")}});
  cxGrid1DBTableView1->SetDataSet(ds);
}

void TlstTamanho::FormShow()
{
  TDataSet *ds = cxGrid1DBTableView1->DataSet();
  if (ds && !ds->Active())
    ds->Open();
  TlstBase::FormShow();
  // Each activation shows the sizes as they are now (a record form may have changed them).
  if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
      Proteger([this] {
        TDataSet *d = cxGrid1DBTableView1->DataSet();
        if (d && d->Active() && d->State() == TDataSetState::dsBrowse)
          d->Refresh();
      });
    });
}
