#include "operations/screens/UlstEstoques.h"

#include "foundation/DM1.h"
#include "platform/db/Transacao.h"
#include "operations/screens/UfchEstoque.h"
#include "operations/screens/UfrmTransferenciaEstoque.h"

#include <QHBoxLayout>

TlstEstoques::TlstEstoques(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Locais de Estocagem"));
  Ficha = TClasseForm::De<TfchEstoque>();
  BitBtn1 = new TBotaoTela(QStringLiteral("BitBtn1"), QStringLiteral("Tranferência"), QStringLiteral("Tranferência de Estoque"),
                           lcBotoes);
  static_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(0, BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Proteger([this] { BitBtn1->Click(); }); });
  BitBtn1->SetOnClick([this] { BitBtn1Click(); });
  TDM1 *dm = TDM1::Instancia();
  TDataSet *ds = dm ? dm->zqEstoque : nullptr;
  if (!ds)
    return;
  FDQMestre = ds;
  DefinirColunas({{QStringLiteral("idEstoque"), QStringLiteral("ID")},
                  {QStringLiteral("descricao"), QStringLiteral("Descrição")},
                  {QStringLiteral("status"), QStringLiteral("Status")}});
  if (!ds->Active())
    ds->Open();
  EncerrarLeitura(ds->Connection());
  cxGrid1DBTableView1->SetDataSet(ds);
}

void TlstEstoques::BitBtn1Click()
{
  if (!FDQMestre || !FDQMestre->Active() || FDQMestre->IsEmpty() || !MDI())
    return;
  const int origem = int(FDQMestre->FieldByName(QStringLiteral("idEstoque")).AsInteger());
  auto *tela = qobject_cast<TfrmTransferenciaEstoque *>(MDI()->CriaForm<TfrmTransferenciaEstoque>());
  if (!tela)
    return;
  tela->fIdEstoque = origem;
  tela->Execute();
}
