#include "qmc/screens/UfchQmc.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/ui/UtilControles.h"
#include "qmc/CadastroQmc.h"

#include <QIntValidator>

TfchQmc::TfchQmc(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Mesas/Contas"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchQmc: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqQmc;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idQmc"));
  edtCodigo = new TDBEditEx(pnlDados);
  edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
  edtCodigo->setMaxLength(5);
  edtCodigo->SetNumbersOnly(true);
  edtCodigo->setValidator(new QIntValidator(0, 99999, edtCodigo));
  edtCodigo->SetDataSet(ds);
  edtCodigo->SetDataField(QStringLiteral("idQmc"));
  lytDados->addRow(QStringLiteral("Número"), edtCodigo);
  rgTipo = new TDBRadioGroupEx(pnlDados);
  rgTipo->setObjectName(QStringLiteral("rgTipo"));
  rgTipo->setTitle(QStringLiteral("Tipo"));
  rgTipo->AddItem(QStringLiteral("Mesa"), 0);
  rgTipo->AddItem(QStringLiteral("Cartão"), 1);
  rgTipo->AddItem(QStringLiteral("Delivery"), 3);
  rgTipo->SetDataSet(ds);
  rgTipo->SetDataField(QStringLiteral("tipo"));
  lytDados->addRow(rgTipo);
  BtnOk->SetOnClick([this] { BtnOkClick(); });
}

void TfchQmc::NovoRegistro()
{
  // Every new record starts as a table.
  FDQMestre->FieldByName(QStringLiteral("tipo")).SetValue(0);
  rgTipo->SetIndexByValue(0);
}

bool TfchQmc::ValidarRegistro()
{
  // The value being typed is stored first.
  SetFocusSeguro(BtnOk);
  TDataSet &ds = *FDQMestre;
  const qint64 numero = ds.FieldByName(QStringLiteral("idQmc")).IsNull() ? 0 : ds.FieldByName(QStringLiteral("idQmc")).AsInteger();
  if (numero <= 0) {
    Mensagem(QStringLiteral("Informe o Código da Mesa/Conta."), windowTitle(), MB_ICONERROR);
    return false;
  }
  if (ds.FieldByName(QStringLiteral("tipo")).AsInteger() == 3) {
    const QVariant original = ds.State() == TDataSetState::dsEdit ? ds.FieldByName(QStringLiteral("idQmc")).OldValue() : QVariant();
    if (cadastroqmc::OutroDeliveryCadastrado(ds.Connection(), int32_t(numero), original.isNull() ? 0 : original.toInt())) {
      Mensagem(QStringLiteral("Só é permitido um cadastro de delivery."), windowTitle(), MB_ICONERROR);
      return false;
    }
  }
  return true;
}

void TfchQmc::BtnOkClick()
{
  if (!BtnOk->Ativo() || !FDQMestre)
    return;
  if (!ValidarRegistro())
    return;
  TField &numero = FDQMestre->FieldByName(QStringLiteral("idQmc"));
  FDQMestre->FieldByName(QStringLiteral("codMesaConta")).SetValue(QString::number(numero.AsInteger()));
  TfchBase::BtnOkClick();
}
