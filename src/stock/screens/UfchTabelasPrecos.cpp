/*
 * Builds the record form of one price table, bound to zqTabelaPrecos in the data module, and
 * refuses to save it without a name. The constructor ties each editor to its field and points the
 * OK button at SalvarClick. That method checks the name and then passes control to the inherited
 * BtnOkClick.
 */
#include "stock/screens/UfchTabelasPrecos.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/ui/UtilControles.h"

TfchTabelasPrecos::TfchTabelasPrecos(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha da Tabela de Preços"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchTabelasPrecos: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqTabelaPrecos;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idTabelaPreco"));
  edtNome = new TDBEditEx(pnlDados);
  edtNome->setObjectName(QStringLiteral("edtNome"));
  edtNome->setMaxLength(30);
  edtNome->SetUpperCase(true);
  edtNome->SetDataSet(ds);
  edtNome->SetDataField(QStringLiteral("nome"));
  lytDados->addRow(QStringLiteral("Nome"), edtNome);
  edtDescricao = new TDBEditEx(pnlDados);
  edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
  edtDescricao->setMaxLength(100);
  edtDescricao->SetUpperCase(true);
  edtDescricao->SetDataSet(ds);
  edtDescricao->SetDataField(QStringLiteral("descricao"));
  lytDados->addRow(QStringLiteral("Descrição"), edtDescricao);
  rgStatus = new TDBRadioGroupEx(pnlDados);
  rgStatus->setObjectName(QStringLiteral("rgStatus"));
  // The first text is the caption and the second the value kept in the status field, so existing
  // records depend on "A" and "I".
  rgStatus->AddItem(QStringLiteral("Ativo"), QStringLiteral("A"));
  rgStatus->AddItem(QStringLiteral("Inativo"), QStringLiteral("I"));
  rgStatus->SetDataSet(ds);
  rgStatus->SetDataField(QStringLiteral("status"));
  lytDados->addRow(QStringLiteral("Status"), rgStatus);
  edtComissao = new TDBEditEx(pnlDados);
  edtComissao->setObjectName(QStringLiteral("edtComissao"));
  edtComissao->SetDecimais(2);
  edtComissao->SetDataSet(ds);
  edtComissao->SetDataField(QStringLiteral("comissaoVenda"));
  edtComissao->setMaximumWidth(120);
  lytDados->addRow(QStringLiteral("Comissão %"), edtComissao);
  BtnOk->SetOnClick([this] { SalvarClick(); });
}

void TfchTabelasPrecos::SalvarClick()
{
  // The check below reads the field and not the editor, so focus must leave edtNome first for its
  // text to be written.
  SetFocusSeguro(BtnOk);
  // A name made only of spaces counts as empty. With no master dataset the check is skipped and
  // control goes straight to BtnOkClick.
  if (FDQMestre && FDQMestre->FieldByName(QStringLiteral("nome")).AsString().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Preencha o nome da tabela de preços."), windowTitle(), MB_ICONINFORMATION);
    SetFocusSeguro(edtNome);
    return;
  }
  BtnOkClick();
}
