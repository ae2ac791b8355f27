/*
 * Edits one barcode record through the shared barcode query of the data module. The opener sets
 * fIdProduto before saving, and Salvar checks the code, links the record to that product and then
 * lets BtnOkClick finish.
 */
#include "stock/screens/UfchCodigoBarras.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/ui/UtilControles.h"
#include "stock/BarrasProduto.h"
#include "stock/screens/UfchProdutos.h"

TfchCodigoBarras::TfchCodigoBarras(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Código de Barras"));
  // The editors bind to a query owned by the data module, so the form can't be built before that
  // module exists.
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchCodigoBarras: o módulo de dados não foi criado."));
  DBENumReg->SetDataSet(dm->zqProdutosBarras);
  DBENumReg->SetDataField(QStringLiteral("idProdutoBarra"));
  edtCodigo = new TEditCodigoBarras(pnlDados);
  edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
  edtCodigo->setMaxLength(20);
  edtCodigo->SetDataSet(dm->zqProdutosBarras);
  edtCodigo->SetDataField(QStringLiteral("codBarras"));
  lytDados->addRow(QStringLiteral("Codigo de Barras"), edtCodigo);
  BtnOk->SetOnClick([this] { Salvar(); });
}

void TfchCodigoBarras::Salvar()
{
  if (!BtnOk->Ativo())
    return;
  // Takes the focus off the editor before the field is read.
  SetFocusSeguro(BtnOk);
  const QString codigo = FDQMestre->FieldByName(QStringLiteral("codBarras")).AsString();
  if (uBarrasProduto::CodigoBarrasExiste(FDQMestre->Connection(), codigo)) {
    Mensagem(QStringLiteral("Código de barras já cadastrado."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // A code made only of spaces counts as empty.
  if (codigo.trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Informe o código de barras"), windowTitle(), MB_ICONINFORMATION);
    edtCodigo->setFocus();
    return;
  }
  // Set only after both checks pass, so a refused code leaves idProduto untouched.
  FDQMestre->FieldByName(QStringLiteral("idProduto")).SetValue(fIdProduto);
  BtnOkClick();
}
