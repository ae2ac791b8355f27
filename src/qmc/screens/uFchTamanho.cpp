#include "qmc/screens/uFchTamanho.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "platform/ui/UtilControles.h"

TfchTamanho::TfchTamanho(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha de Tamanho"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchTamanho: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqTamanho;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idTamanho"));
  edtNome = new TDBEditEx(pnlDados);
  edtNome->setObjectName(QStringLiteral("edtNome"));
  edtNome->setMaxLength(20);
  edtNome->SetUpperCase(true);
  edtNome->SetDataSet(ds);
  edtNome->SetDataField(QStringLiteral("nome"));
  lytDados->addRow(QStringLiteral("Nome"), edtNome);
  speFatias = new TSpinEditEx(pnlDados);
  speFatias->setObjectName(QStringLiteral("speFatias"));
  speFatias->setRange(1, 99);
  lytDados->addRow(QStringLiteral("Qtde. Fatias"), speFatias);
  cbSabores = new QComboBox(pnlDados);
  cbSabores->setObjectName(QStringLiteral("cbSabores"));
  for (int i = 1; i <= 6; ++i)
    cbSabores->addItem(QString::number(i));
  lytDados->addRow(QStringLiteral("Qtde. Sabores"), cbSabores);
  BtnOk->SetOnClick([this] { BtnOkClick(); });
}

void TfchTamanho::FormCreate()
{
  TfchBase::FormCreate();
  if (!FDQMestre)
    return;
  const TField &fatias = FDQMestre->FieldByName(QStringLiteral("qtdeFatias"));
  speFatias->setValue(fatias.IsNull() ? 1 : int(fatias.AsInteger()));
  // A stored 0 (or nothing) shows the first item, "1".
  const qint64 sabores = FDQMestre->FieldByName(QStringLiteral("qtdeSabores")).IsNull()
                             ? 0
                             : FDQMestre->FieldByName(QStringLiteral("qtdeSabores")).AsInteger();
  cbSabores->setCurrentIndex(sabores >= 1 && sabores <= 6 ? int(sabores - 1) : 0);
}

void TfchTamanho::BtnOkClick()
{
  if (!FDQMestre)
    return;
  SetFocusSeguro(BtnOk);
  if (FDQMestre->FieldByName(QStringLiteral("nome")).AsString().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Informe o nome do tamanho."), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(edtNome);
    return;
  }
  FDQMestre->FieldByName(QStringLiteral("qtdeFatias")).SetValue(speFatias->value());
  FDQMestre->FieldByName(QStringLiteral("qtdeSabores")).SetValue(cbSabores->currentIndex() + 1);
  // Posting, committing and the question after an insert are the base record screen's steps.
  TfchBase::BtnOkClick();
}
