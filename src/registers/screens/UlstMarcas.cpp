#include "registers/screens/UlstMarcas.h"

#include "foundation/DM1.h"
#include "foundation/Exceptions.h"
#include "registers/screens/UfchMarcas.h"

TlstMarcas::TlstMarcas(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Marcas"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TlstMarcas: o módulo de dados não foi criado."));
  Ficha = TClasseForm::De<TfchMarcas>();
  TDataSet *ds = dm->zqMarcas;
  ds->SetFieldDefLabel(QStringLiteral("idMarca"), QStringLiteral("Código"));
  ds->SetFieldDefLabel(QStringLiteral("descricao"), QStringLiteral("Descrição"));
  ds->SetFieldDefWidth(QStringLiteral("descricao"), 50);
  if (!ds->Active())
    ds->Open();
  cxGrid1DBTableView1->SetDataSet(ds);
}
