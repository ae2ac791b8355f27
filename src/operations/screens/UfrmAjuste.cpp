/*
 * Supplies the stock-adjustment parts of TfrmLinhasEstoque: the grid's columns, the copying of a
 * TLinhaAjuste into a row or into the item dialog, and the saving. DefinirCampos and MostrarLinha
 * use the same field names, so a rename must be made in both. Saving passes Linhas to GravarAjuste
 * and does not read the grid's dataset.
 */
#include "operations/screens/UfrmAjuste.h"

#include "foundation/DM1.h"
#include "operations/screens/UfrmAjusteItem.h"
#include "platform/db/DataSet.h"

TfrmAjuste::TfrmAjuste(QWidget *parent) : TfrmLinhasEstoque(parent)
{
  setWindowTitle(QStringLiteral("Ajuste do estoque"));
}

void TfrmAjuste::DefinirCampos(TDataSet &ds)
{
  ds.AddField(QStringLiteral("ID"), QMetaType::LongLong);
  ds.AddField(QStringLiteral("Produto"), QMetaType::QString);
  ds.AddField(QStringLiteral("Qtde. Final"), QMetaType::Double);
  ds.AddField(QStringLiteral("Ajuste"), QMetaType::Double);
  ds.AddField(QStringLiteral("valCompra"), QMetaType::Double);
  ds.AddField(QStringLiteral("idEstoque"), QMetaType::Int);
  ds.SetFieldDefLabel(QStringLiteral("valCompra"), QStringLiteral("Val. Compra"));
  // Ajuste and idEstoque are filled for each row but kept out of the operator's view.
  ds.SetFieldDefVisible(QStringLiteral("Ajuste"), false);
  ds.SetFieldDefVisible(QStringLiteral("idEstoque"), false);
}

void TfrmAjuste::MostrarLinha(TDataSet &ds, const TLinhaAjuste &l)
{
  ds.FieldByName(QStringLiteral("ID")).SetAsInteger(l.id);
  ds.FieldByName(QStringLiteral("Produto")).SetValue(l.produto);
  ds.FieldByName(QStringLiteral("Qtde. Final")).SetAsCurrency(l.quantidade);
  ds.FieldByName(QStringLiteral("Ajuste")).SetAsCurrency(l.ajuste);
  ds.FieldByName(QStringLiteral("valCompra")).SetAsCurrency(l.valCompra);
  ds.FieldByName(QStringLiteral("idEstoque")).SetAsInteger(l.idEstoque);
}

void TfrmAjuste::CarregarDialogo(TfrmAjusteItem &d, const TLinhaAjuste &l)
{
  d.SetId(l.id);
  d.SetNome(l.produto);
  // The place before the quantity: the difference is counted at the line's own place.
  d.SetIdEstoque(l.idEstoque);
  d.SetQuantidade(l.quantidade);
  d.SetValCompra(l.valCompra);
}

QList<TMovimentoGravado> TfrmAjuste::Gravar(TDM1 &dm) { return GravarAjuste(dm, Linhas); }

void TfrmAjuste::FormClose()
{
  // The datasets are closed only if the data module still exists when the form closes.
  if (TDM1 *dm = TDM1::Instancia()) {
    dm->zqMovimentacao->Close();
    dm->zqItens->Close();
  }
}
