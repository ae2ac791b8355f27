#include "payments/pos/screens/UlstMaquinetaPOS.h"

#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "payments/pos/screens/UfchMaquinetaPOS.h"

TlstMaquinetaPOS::TlstMaquinetaPOS(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista de Maquinetas"));
  TDM1 *dm = TDM1::Instancia();
  Ficha = TClasseForm::De<TfchMaquinetaPOS>();
  // Without the data module (the menu opened on its own) the list stays empty.
  TDataSet *ds = dm ? dm->zqMaquinetaPOS : nullptr;
  if (!ds)
    return;
  FDQMestre = ds;
  DefinirColunas({{QStringLiteral("idMaquinetaPOS"), QStringLiteral("ID")},
                  {QStringLiteral("descricao"), QStringLiteral("Descrição")},
                  {QStringLiteral("adquirente"), QStringLiteral("Adquirente")},
                  {QStringLiteral("serial"), QStringLiteral("Serial")},
                  {QStringLiteral("codigoEstabelecimento"), QStringLiteral("Cód. Estabelecimento")},
                  {QStringLiteral("ChaveRequisicao"), QStringLiteral("Chave Requisição")},
                  {QStringLiteral("financeira"), QStringLiteral("Financeira")}});
  if (!ds->Active())
    ds->Open();
  cxGrid1DBTableView1->SetDataSet(ds);
  BtnAdd->SetOnClick([this] {
    BtnAddClick();
    ExecutarFicha();
  });
  BtnEdit->SetOnClick([this] {
    BtnEditClick();
    ExecutarFicha();
  });
  BtnLocalizar->SetOnClick([this] { BtnLocalizarClick(); });
}

void TlstMaquinetaPOS::ExecutarFicha()
{
  if (!MDI())
    return;
  if (auto *f = qobject_cast<TfchMaquinetaPOS *>(MDI()->FormCriado()))
    f->Execute();
}

void TlstMaquinetaPOS::BtnLocalizarClick()
{
  TlstAuxiliar lista(this, FDQMestre->Connection());
  lista.setWindowTitle(QStringLiteral("Lista de Maquinetas"));
  lista.zrqAuxiliar->SetSQL(QStringLiteral(
      "SELECT idMaquinetaPOS AS ID, descricao AS `Descrição`, adquirente AS Adquirente, serial AS Serial, "
      "codigoEstabelecimento AS `Cód. Estabelecimento`, ChaveRequisicao AS `Chave Requisição` FROM maquineta_pos "
      "WHERE idMaquinetaPOS LIKE '%%' OR descricao LIKE '%%' OR adquirente LIKE '%%' OR serial LIKE '%%' "
      "OR codigoEstabelecimento LIKE '%%' OR ChaveRequisicao LIKE '%%' ORDER BY idMaquinetaPOS"));
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    FDQMestre->Locate(QStringLiteral("idMaquinetaPOS"), lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).Value());
}
