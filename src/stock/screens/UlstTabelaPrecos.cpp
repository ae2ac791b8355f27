#include "stock/screens/UlstTabelaPrecos.h"

#include "foundation/DM1.h"
#include "foundation/Exceptions.h"
#include "stock/screens/UfchTabelasPrecos.h"
#include "stock/screens/UfrmGerencialTabelaPrecos.h"

#include <QHBoxLayout>

TlstTabelaPrecos::TlstTabelaPrecos(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista das Tabelas de Preços"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TlstTabelaPrecos: o módulo de dados não foi criado."));
  Ficha = TClasseForm::De<TfchTabelasPrecos>();
  TDataSet *ds = dm->zqTabelaPrecos;
  ds->SetFieldDefLabel(QStringLiteral("idTabelaPreco"), QStringLiteral("ID"));
  ds->SetFieldDefLabel(QStringLiteral("nome"), QStringLiteral("Nome"));
  ds->SetFieldDefLabel(QStringLiteral("descricao"), QStringLiteral("Descrição"));
  ds->SetFieldDefLabel(QStringLiteral("status"), QStringLiteral("Status"));
  ds->SetFieldDefLabel(QStringLiteral("comissaoVenda"), QStringLiteral("Comissão %"));
  if (!ds->Active())
    ds->Open();
  cxGrid1DBTableView1->SetDataSet(ds);
  Button1 = new TBotaoTela(QStringLiteral("Button1"), QStringLiteral("Ajuste por Tabela"),
                           QStringLiteral("Ajuste por tabela de preços"), lcBotoes);
  static_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(0, Button1);
  connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Button1->Click(); }); });
  Button1->SetOnClick([this] { Button1Click(); });
}

void TlstTabelaPrecos::Button1Click()
{
  TDataSet *ds = FDQMestre ? FDQMestre : cxGrid1DBTableView1->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty())
    return;
  TfrmGerencialTabelaPrecos dialogo(this, ds->Connection(), int(ds->FieldByName(QStringLiteral("idTabelaPreco")).AsInteger()),
                                    ds->FieldByName(QStringLiteral("nome")).AsString());
  dialogo.exec();
}
