/*
 * Edits one stock place, its description and its status, bound to the dataset zqEstoque. The
 * constructor ties the editors to the fields and sends the OK button to SalvarClick, which refuses
 * a blank description before the base form saves.
 */
#include "operations/screens/UfchEstoque.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/DM1.h"
#include "platform/ui/UtilControles.h"

TfchEstoque::TfchEstoque(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha do Local de Estocagem"));
  TDM1 *dm = TDM1::Instancia();
  // Unlike a form that could open unbound, this one refuses to be built without its dataset.
  if (!dm)
    throw Exception(QStringLiteral("TfchEstoque: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqEstoque;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idEstoque"));
  edtDescricao = new TDBEditEx(pnlDados);
  edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
  edtDescricao->setMaxLength(30);
  edtDescricao->SetUpperCase(true);
  edtDescricao->SetDataSet(ds);
  edtDescricao->SetDataField(QStringLiteral("descricao"));
  lytDados->addRow(QStringLiteral("Descrição"), edtDescricao);
  rgStatus = new TDBRadioGroupEx(pnlDados);
  rgStatus->setObjectName(QStringLiteral("rgStatus"));
  // The caption is shown and the letter is stored in status.
  rgStatus->AddItem(QStringLiteral("Ativo"), QStringLiteral("A"));
  rgStatus->AddItem(QStringLiteral("Inativo"), QStringLiteral("I"));
  rgStatus->SetDataSet(ds);
  rgStatus->SetDataField(QStringLiteral("status"));
  lytDados->addRow(QStringLiteral("Status"), rgStatus);
  BtnOk->SetOnClick([this] { SalvarClick(); });
}

void TfchEstoque::SalvarClick()
{
  // Taking the focus off the description ends its editing before it is checked; one made of spaces
  // counts as empty.
  SetFocusSeguro(BtnOk);
  if (FDQMestre && FDQMestre->FieldByName(QStringLiteral("descricao")).AsString().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Informe a descrição do local de estocagem."), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(edtDescricao);
    return;
  }
  BtnOkClick();
}
