/*
 * Supplies the loss variant of the stock line screen: the grid columns, how a line fills a row or
 * the item dialog, and the save, which hands all of Linhas to GravarAvaria.
 */
#include "operations/screens/UfrmAvaria.h"

#include "operations/screens/UfrmAjusteItem.h"
#include "platform/db/DataSet.h"

TfrmAvaria::TfrmAvaria(QWidget *parent) : TfrmLinhasEstoque(parent)
{
  setWindowTitle(QStringLiteral("Perdas e Danos"));
}

void TfrmAvaria::DefinirCampos(TDataSet &ds)
{
  ds.AddField(QStringLiteral("ID"), QMetaType::LongLong);
  ds.AddField(QStringLiteral("Produto"), QMetaType::QString);
  ds.AddField(QStringLiteral("Quantidade"), QMetaType::Double);
  ds.AddField(QStringLiteral("valUn"), QMetaType::Double);
  ds.AddField(QStringLiteral("Motivo"), QMetaType::QString);
  ds.AddField(QStringLiteral("idEstoque"), QMetaType::Int);
  ds.AddField(QStringLiteral("SubTotal"), QMetaType::Double);
  ds.SetFieldDefLabel(QStringLiteral("valUn"), QStringLiteral("Val. UN"));
  ds.SetFieldDefLabel(QStringLiteral("SubTotal"), QStringLiteral("Sub. Total"));
  // Hidden from the operator, but each row still carries its place.
  ds.SetFieldDefVisible(QStringLiteral("idEstoque"), false);
}

void TfrmAvaria::MostrarLinha(TDataSet &ds, const TLinhaAjuste &l)
{
  ds.FieldByName(QStringLiteral("ID")).SetAsInteger(l.id);
  ds.FieldByName(QStringLiteral("Produto")).SetValue(l.produto);
  ds.FieldByName(QStringLiteral("Quantidade")).SetAsCurrency(l.quantidade);
  ds.FieldByName(QStringLiteral("valUn")).SetAsCurrency(l.valCompra);
  ds.FieldByName(QStringLiteral("Motivo")).SetValue(l.motivo);
  ds.FieldByName(QStringLiteral("idEstoque")).SetAsInteger(l.idEstoque);
  // Derived for display: 2.5 units at 4.00 show 10.00.
  ds.FieldByName(QStringLiteral("SubTotal")).SetAsCurrency(l.valCompra * l.quantidade);
}

// Id, name and place must be set before the quantity, because SetQuantidade uses all three to load
// the product and its stock.
void TfrmAvaria::CarregarDialogo(TfrmAjusteItem &d, const TLinhaAjuste &l)
{
  d.SetId(l.id);
  d.SetNome(l.produto);
  d.SetIdEstoque(l.idEstoque);
  d.SetQuantidade(l.quantidade);
  d.SetValCompra(l.valCompra);
  d.SetMotivo(l.motivo);
}

// One movement is returned, marked "S"; the inner braces build it, the outer ones the list.
QList<TMovimentoGravado> TfrmAvaria::Gravar(TDM1 &dm) { return {{GravarAvaria(dm, Linhas), QStringLiteral("S")}}; }
