#include "registers/screens/UfchMarcas.h"

#include "foundation/DM1.h"
#include "foundation/Exceptions.h"

TfchMarcas::TfchMarcas(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Marca"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchMarcas: o módulo de dados não foi criado."));
  DBENumReg->SetDataSet(dm->zqMarcas);
  DBENumReg->SetDataField(QStringLiteral("idMarca"));
  edtDescricao = new TDBEditEx(pnlDados);
  edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
  edtDescricao->setMaxLength(50);
  edtDescricao->SetDataSet(dm->zqMarcas);
  edtDescricao->SetDataField(QStringLiteral("descricao"));
  lytDados->addRow(QStringLiteral("Descrição"), edtDescricao);
}
