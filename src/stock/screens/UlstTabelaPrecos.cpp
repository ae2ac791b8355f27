/*
 * Shows the price tables in a grid and opens the adjustment dialog for the row its dataset stands
 * on. The constructor adds a button to the inherited button bar and binds the grid to the data
 * module's dataset; the click handler later takes the id, the name and the connection from the
 * dataset in use.
 */
#include "stock/screens/UlstTabelaPrecos.h"

#include "foundation/DM1.h"
#include "stock/screens/UfchTabelasPrecos.h"
#include "stock/screens/UfrmGerencialTabelaPrecos.h"

#include <QHBoxLayout>

TlstTabelaPrecos::TlstTabelaPrecos(QWidget *parent) : TlstBase(parent)
{
  setWindowTitle(QStringLiteral("Lista das Tabelas de Preços"));
  TDM1 *dm = TDM1::Instancia();
  Ficha = TClasseForm::De<TfchTabelasPrecos>();
  Button1 = new TBotaoTela(QStringLiteral("Button1"), QStringLiteral("Ajuste por Tabela"),
                           QStringLiteral("Ajuste por tabela de preços"), lcBotoes);
  // Index 0 puts the button ahead of whatever the bar already holds; the cast relies on lcBotoes
  // being laid out by a QHBoxLayout.
  static_cast<QHBoxLayout *>(lcBotoes->layout())->insertWidget(0, Button1);
  connect(Button1, &QPushButton::clicked, this, [this] { Proteger([this] { Button1->Click(); }); });
  Button1->SetOnClick([this] { Button1Click(); });
  // Without the data module (the menu opened on its own) the list stays empty.
  TDataSet *ds = dm ? dm->zqTabelaPrecos : nullptr;
  if (!ds)
    return;
  DefinirColunas({{QStringLiteral("idTabelaPreco"), QStringLiteral("ID")},
                  {QStringLiteral("nome"), QStringLiteral("Nome")},
                  {QStringLiteral("descricao"), QStringLiteral("Descrição")},
                  {QStringLiteral("status"), QStringLiteral("Status")},
                  {QStringLiteral("comissaoVenda"), QStringLiteral("Comissão %")}});
  if (!ds->Active())
    ds->Open();
  cxGrid1DBTableView1->SetDataSet(ds);
}

void TlstTabelaPrecos::Button1Click()
{
  TDataSet *ds = FDQMestre ? FDQMestre : cxGrid1DBTableView1->DataSet();
  // The button is wired before the constructor's early return, so a missing dataset has to be
  // caught here too, like a closed or empty one.
  if (!ds || !ds->Active() || ds->IsEmpty())
    return;
  TfrmGerencialTabelaPrecos dialogo(this, ds->Connection(), int(ds->FieldByName(QStringLiteral("idTabelaPreco")).AsInteger()),
                                    ds->FieldByName(QStringLiteral("nome")).AsString());
  dialogo.exec();
}
