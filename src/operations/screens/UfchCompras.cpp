/*
 * Edits one item of a purchase order, bound to the dataset zqItensCompras. The operator picks a
 * product in a lookup, which fills in its name, unit and price with a quantity of 1, then types
 * the quantity, the freight and either the unit value or the subtotal. The check box cbInfoValorUn
 * decides which of these two is typed; Recalcular works out the other and writes it back. Saving
 * recalculates, checks product and quantity, stores the check box as a setting, fills in missing
 * keys and passes on to the base form. EditorCompra also serves the order screen.
 */
#include "operations/screens/UfchCompras.h"

#include "core/Dialogos.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "operations/PedidoCompra.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/UtilControles.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
// Group and key of the setting that keeps the check box between openings: SalvarItemClick writes
// it and FormCreate reads it, so both must use the same pair.
const QString kGrupoItemCompra = QStringLiteral("TfchCompras");
const QString kChaveInfoValorUn = QStringLiteral("cbInfoValorUn");
} // namespace

// The editor belongs to pai, so callers must not delete it. Object and field names are read as
// Latin-1 but the label as UTF-8, which lets a caption such as "Endereço" carry accents.
TDBEditEx *EditorCompra(QWidget *pai, QFormLayout *linhas, TDataSet *ds, const char *nome, const char *campo,
                        const char *rotulo, bool leitura)
{
  auto *e = new TDBEditEx(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetDataSet(ds);
  e->SetDataField(QString::fromLatin1(campo));
  e->SetReadOnlyEx(leitura);
  linhas->addRow(QString::fromUtf8(rotulo), e);
  return e;
}

TfchCompras::TfchCompras(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Ficha do Item"));
  TDM1 *dm = TDM1::Instancia();
  // Without the data module the form is still built, with its editors bound to no dataset, so
  // later code has to allow for null.
  TDataSet *ds = dm ? dm->zqItensCompras : nullptr;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idItem"));
  // Shown from the product, never written into the item.
  if (ds)
    for (const char *campo : {"nome", "un"})
      ds->SetFieldDefInUpdate(QString::fromLatin1(campo), false);
  const auto editor = [this, ds](const char *nome, const char *campo, const char *rotulo, bool leitura) {
    return EditorCompra(pnlDados, lytDados, ds, nome, campo, rotulo, leitura);
  };
  edtProduto = new TDBButtonEditEx(pnlDados);
  edtProduto->setObjectName(QStringLiteral("edtProduto"));
  edtProduto->SetDataSet(ds);
  edtProduto->SetDataField(QStringLiteral("nome"));
  edtProduto->SetReadOnlyEx(true);
  lytDados->addRow(QStringLiteral("Produto"), edtProduto);
  edtQtde = editor("edtQtde", "qtde", "Quantidade", false);
  edtQtde->SetDecimais(3);
  edtQtde->installEventFilter(this);
  edtValUn = editor("edtValUn", "valUn", "Valor Un", false);
  edtSubTotal = editor("edtSubTotal", "subTotal", "Sub Total", false);
  edtValFrete = editor("edtValFrete", "valFrete", "Frete", false);
  edtValDesconto = editor("edtValDesconto", "valDesconto", "Desconto", false);
  edtTotalParcial = editor("edtTotalParcial", "totalParcial", "Total Parcial", true);
  cbInfoValorUn = new TCheckBoxEx(pnlDados);
  cbInfoValorUn->setObjectName(QStringLiteral("cbInfoValorUn"));
  cbInfoValorUn->setText(QStringLiteral("Info. Valor UN"));
  lytDados->addRow(QString(), cbInfoValorUn);
  BtnOk->SetOnClick([this] { SalvarItemClick(); });
  connect(edtProduto, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { ProdutoClick(); }); });
  connect(cbInfoValorUn, &QCheckBox::clicked, this, [this] { Proteger([this] { InfoValorUnClick(); }); });
  // Leaving the quantity or the freight recalculates at once. A unit value or subtotal typed alone
  // is worked in by the next Recalcular, at the latest the one in SalvarItemClick.
  for (TDBEditEx *e : {edtQtde, edtValFrete})
    connect(e, &QLineEdit::editingFinished, this, [this] { Proteger([this] { Recalcular(); }); });
}

void TfchCompras::FormCreate()
{
  TDataSet *ds = DBENumReg->DataSet();
  // With no dataset there is no connection to read the setting from, so the box starts checked,
  // which is also the default. setChecked does not emit clicked, hence the direct call to
  // InfoValorUnClick below.
  cbInfoValorUn->setChecked(!ds || ConfigVerdadeira(kGrupoItemCompra, kChaveInfoValorUn, true, ds->Connection()));
  InfoValorUnClick();
  TfchBase::FormCreate();
}

void TfchCompras::FormShow()
{
  // A new item goes straight to the product lookup. The zero timer waits for the event loop, so
  // this form is on screen before the modal list opens over it.
  if (State == TDataSetState::dsInsert)
    QTimer::singleShot(0, this, [this] { Proteger([this] { ProdutoClick(); }); });
  else
    Recalcular();
}

void TfchCompras::NovoRegistro()
{
  // The first new item opens its lookup when shown; each further one at once.
  if (fPrimeiro) {
    // The first item keeps the number the order screen put in ProximoItem.
    fPrimeiro = false;
    return;
  }
  // The item just saved has used ProximoItem, so the next one takes the following number: after
  // item 5 comes 6.
  ++ProximoItem;
  QTimer::singleShot(0, this, [this] { Proteger([this] { ProdutoClick(); }); });
}

// Exactly one of the two values is open for typing; the other is read only because Recalcular
// overwrites it.
void TfchCompras::InfoValorUnClick()
{
  const bool unitario = cbInfoValorUn->isChecked();
  edtValUn->SetReadOnlyEx(!unitario);
  edtSubTotal->SetReadOnlyEx(unitario);
}

// Does nothing unless the row is in edit or insert, so showing an existing item does not start an
// edit. The fields are copied to a plain TItemCompra, calculated there, and just the derived one
// goes back, leaving what was typed untouched. In subtotal mode a quantity of zero or less leaves
// the unit value as it was, since none can be derived from it.
void TfchCompras::Recalcular()
{
  TDataSet *ds = FDQMestre;
  if (!ds || (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert))
    return;
  compras::TItemCompra i{ds->FieldByName(QStringLiteral("qtde")).AsCurrency(), ds->FieldByName(QStringLiteral("valUn")).AsCurrency(),
                         ds->FieldByName(QStringLiteral("valFrete")).AsCurrency(),
                         ds->FieldByName(QStringLiteral("subTotal")).AsCurrency()};
  compras::RecalcularItem(i, cbInfoValorUn->isChecked());
  if (cbInfoValorUn->isChecked())
    ds->FieldByName(QStringLiteral("subTotal")).SetAsCurrency(i.subTotal);
  else if (i.qtde > Currency())
    ds->FieldByName(QStringLiteral("valUn")).SetAsCurrency(i.valUn);
}

// Returning true swallows the comma before the editor sees it. With unit "un " the trimmed,
// uppercased text matches UN and "2,5" cannot be typed; with "KG" it can.
bool TfchCompras::eventFilter(QObject *objeto, QEvent *evento)
{
  // Products sold by the unit take whole quantities.
  if (objeto == edtQtde && evento->type() == QEvent::KeyPress && FDQMestre &&
      static_cast<QKeyEvent *>(evento)->text() == QStringLiteral(",") &&
      FDQMestre->FieldByName(QStringLiteral("un")).AsString().trimmed().toUpper() == QLatin1String("UN"))
    return true;
  return TfchBase::eventFilter(objeto, evento);
}

void TfchCompras::ProdutoClick()
{
  TDataSet *ds = FDQMestre;
  if (!ds)
    return;
  TlstAuxiliar lista(this);
  lista.setWindowTitle(QStringLiteral("Lista auxiliar de Produtos"));
  // The aliases are the names by which the chosen row is read further down; renaming "Preço" or
  // "Unid." here requires the same change there.
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT p.idProduto AS `Id. Produto`, p.nome AS Nome, g.descricao AS Grupo, g.tipo AS Tipo, "
                      "p.codBarras AS `Cod. Barras`, p.un AS `Unid.`, p.valCompra AS `Preço`, p.valAquisicao AS Custo, "
                      "(SELECT SUM(em.estoque) FROM estoque_multiplo em WHERE em.idProduto = p.idProduto) AS Estoque, p.localizacao AS `Localização`, p.referencia AS `Referência`, "
                      "p.descricao AS `Descrição`, p.cstICMSEnt AS `CST ICMS`, p.pRedICMSEnt AS `Red. ICMS %`, "
                      "p.pICMSEnt AS `ICMS %`, p.pAgrICMSSTEnt AS `Agr. ICMS ST %`, p.pRedICMSSTEnt AS `Red. ICMS ST %`, "
                      "p.pICMSSTEnt AS `ICMS ST %`, p.cstPISEnt AS `CST PIS`, p.pPISEnt AS `PIS %`"),
       QStringLiteral("FROM produtos p LEFT JOIN grupo_produtos g ON g.idgrupoProduto = p.idgrupoProduto "
                      "LEFT JOIN marcas m ON m.idMarca = p.idMarca"),
       QStringLiteral("WHERE p.`status` = 'A' AND (p.idProduto LIKE '%%' OR g.descricao LIKE '%%' OR p.nome LIKE '%%' OR "
                      "p.localizacao LIKE '%%' OR m.descricao LIKE '%%' OR p.codBarras LIKE '%%' OR p.un LIKE '%%' OR "
                      "p.valVenda LIKE '%%' OR p.referencia LIKE '%%' OR p.EstoqueMin LIKE '%%' OR p.cstICMSEnt LIKE '%%')"),
       QStringLiteral("ORDER BY p.idProduto")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return;
  const TDataSet &l = *lista.zrqAuxiliar;
  // Fields can be written only in edit or insert; a row still being inserted stays in insert.
  if (ds->State() != TDataSetState::dsEdit && ds->State() != TDataSetState::dsInsert)
    ds->Edit();
  const Currency preco = l.FieldByName(QStringLiteral("Preço")).AsCurrency();
  ds->FieldByName(QStringLiteral("idProduto")).SetValue(l.FieldByName(QStringLiteral("Id. Produto")).Value());
  ds->FieldByName(QStringLiteral("nome")).SetValue(l.FieldByName(QStringLiteral("Nome")).Value());
  ds->FieldByName(QStringLiteral("un")).SetValue(l.FieldByName(QStringLiteral("Unid.")).Value());
  ds->FieldByName(QStringLiteral("valUn")).SetAsCurrency(preco);
  // Picking a product restarts the quantity at 1, also when it replaces the product of an existing
  // item.
  ds->FieldByName(QStringLiteral("qtde")).SetAsCurrency(Currency::FromInt(1));
  // In subtotal mode the unit value is the one recalculated, so the subtotal must start at the new
  // price. Otherwise the previous product's subtotal would decide the unit value.
  if (!cbInfoValorUn->isChecked())
    ds->FieldByName(QStringLiteral("subTotal")).SetAsCurrency(preco);
  Recalcular();
  Focar(edtQtde);
}

void TfchCompras::SalvarItemClick()
{
  TDataSet *ds = FDQMestre;
  if (!ds)
    return;
  // Moving the focus makes the editor being typed in finish its edit, so the checks below see its
  // last value.
  SetFocusSeguro(BtnOk);
  Recalcular();
  if (ds->FieldByName(QStringLiteral("idProduto")).AsInteger() <= 0) {
    Mensagem(QStringLiteral("Selecione um Produto."), windowTitle(), MB_ICONERROR);
    Focar(edtProduto);
    return;
  }
  if (ds->FieldByName(QStringLiteral("qtde")).AsCurrency() <= Currency()) {
    Mensagem(QStringLiteral("A quantidade deve ser maior que zero."), windowTitle(), MB_ICONINFORMATION);
    Focar(edtQtde);
    return;
  }
  // Stored only after both checks pass, so a refused save does not change the setting.
  SetConfig(kGrupoItemCompra, kChaveInfoValorUn, cbInfoValorUn->isChecked(), ds->Connection(), false);
  // Just a row without an order yet takes it from the master dataset; an existing item keeps its
  // order and, below, its number.
  if (ds->FieldByName(QStringLiteral("idCompra")).IsNull())
    if (TDataSet *m = ds->MasterSource())
      ds->FieldByName(QStringLiteral("idCompra")).SetValue(m->FieldByName(QStringLiteral("idCompra")).Value());
  if (ds->FieldByName(QStringLiteral("idItem")).IsNull())
    ds->FieldByName(QStringLiteral("idItem")).SetAsInteger(ProximoItem);
  BtnOkClick();
}
