/*
 * Edits a purchase order with its items and, when its status is set to finished, closes it. The
 * order is the master dataset and the items the detail, edited in TfchCompras; each item posted or
 * deleted makes AtualizarTotaisCompra sum them again and update totals and instalment value. The
 * combos are not bound to fields: FormCreate loads them, and ValidarCompra copies down payment and
 * freight mode to the order. SalvarCompraClick saves an open order through the base form and a
 * finished one through FinalizarCompra. An order already stored as finished is shown read only.
 */
#include "operations/screens/UfmdCompras.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "finance/Financeiro.h"
#include "foundation/DM1.h"
#include "foundation/ListaCodigoTexto.h"
#include "foundation/OperadorLogado.h"
#include "foundation/Registros.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "operations/PedidoCompra.h"
#include "operations/screens/UfchCompras.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Transacao.h"
#include "platform/ui/ComboBoxEx2.h"
#include "platform/ui/ControlesEx.h"
#include "platform/ui/DateEditEx.h"
#include "platform/ui/UtilControles.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace {

QString CampoCompra(TDataSet *ds, const char *nome) { return ds->FieldByName(QString::fromLatin1(nome)).AsString(); }

// The first row of a lookup list picked by the operator, by column name.
bool EscolherCompra(QWidget *dono, const QString &titulo, const QStringList &sql, QVariantMap &linha)
{
  TlstAuxiliar lista(dono);
  lista.setWindowTitle(titulo);
  lista.zrqAuxiliar->SetSQLLines(sql);
  lista.Open();
  // False covers both a cancelled list and one accepted with no rows; linha is then untouched.
  if (lista.exec() != QDialog::Accepted || !lista.zrqAuxiliar->Active() || lista.zrqAuxiliar->IsEmpty())
    return false;
  // The list is destroyed on return, so its row is copied out, keyed by the column aliases of the
  // SQL.
  for (int i = 0; i < lista.zrqAuxiliar->FieldCount(); ++i)
    linha.insert(lista.zrqAuxiliar->Fields(i).FieldName(), lista.zrqAuxiliar->Fields(i).Value());
  return true;
}

} // namespace

TfmdCompras::TfmdCompras(QWidget *parent) : TfmdMestreDetalhe(parent)
{
  setWindowTitle(QStringLiteral("Pedido de Compras"));
  Ficha = TClasseForm::De<TfchCompras>();
  TDM1 *dm = TDM1::Instancia();
  TDataSet *c = dm ? dm->zqCompras : nullptr;
  QWidget *painel = pnlDados;
  QFormLayout *linhas = lytDados;
  // painel and linhas are captured by reference on purpose: once they are pointed at the second
  // column further down, the same two helpers add their rows there.
  const auto editor = [&painel, &linhas, c](const char *nome, const char *campo, const char *rotulo, bool leitura) {
    return EditorCompra(painel, linhas, c, nome, campo, rotulo, leitura);
  };
  const auto combo = [&painel, &linhas](const char *nome, const char *rotulo) {
    auto *cb = new TComboBoxEx2(painel);
    cb->setObjectName(QString::fromLatin1(nome));
    linhas->addRow(QString::fromUtf8(rotulo), cb);
    return cb;
  };
  DBENumReg->SetDataSet(c);
  DBENumReg->SetDataField(QStringLiteral("idCompra"));
  // Shown from the supplier and the carrier, never written into the order.
  if (c)
    for (const char *campo : {"razaoSocial", "cpfCnpj", "rgIe", "logradouro", "numero", "bairro", "cep", "complemento", "email",
                              "tel", "cel", "cidade", "uf", "nomeTransportador"})
      c->SetFieldDefInUpdate(QString::fromLatin1(campo), false);
  edtFornecedor = new TDBButtonEditEx(painel);
  edtFornecedor->setObjectName(QStringLiteral("edtFornecedor"));
  edtFornecedor->SetDataSet(c);
  edtFornecedor->SetDataField(QStringLiteral("razaoSocial"));
  edtFornecedor->SetReadOnlyEx(true);
  linhas->addRow(QStringLiteral("Fornecedor"), edtFornecedor);
  edtEndereco = editor("edtEndereco", "logradouro", "Endereço", true);
  edtTel = editor("edtTel", "tel", "Telefone", true);
  edtCel = editor("edtCel", "cel", "Celular", true);
  edtEmail = editor("edtEmail", "email", "E-mail", true);
  edtDtEmissao = new TDBDateEditEx(painel);
  edtDtEmissao->setObjectName(QStringLiteral("edtDtEmissao"));
  edtDtEmissao->SetDataSet(c);
  edtDtEmissao->SetDataField(QStringLiteral("dtEmissao"));
  linhas->addRow(QStringLiteral("Dt. Emissão"), edtDtEmissao);
  edtHrEmissao = editor("edtHrEmissao", "hrEmissao", "Hr. Emissão", false);
  rgStatus = new TDBRadioGroupEx(painel);
  rgStatus->setObjectName(QStringLiteral("rgStatus"));
  rgStatus->setTitle(QStringLiteral("Situação"));
  rgStatus->AddItem(QStringLiteral("Aberto"), QStringLiteral("A"));
  rgStatus->AddItem(QStringLiteral("Finalizado"), QStringLiteral("F"));
  rgStatus->SetDataSet(c);
  rgStatus->SetDataField(QStringLiteral("status"));
  linhas->addRow(QString(), rgStatus);
  edtPrazo = editor("edtPrazo", "praso", "Prazo", false);
  edtTransportador = new TDBButtonEditEx(painel);
  edtTransportador->setObjectName(QStringLiteral("edtTransportador"));
  edtTransportador->SetDataSet(c);
  edtTransportador->SetDataField(QStringLiteral("nomeTransportador"));
  edtTransportador->SetReadOnlyEx(true);
  linhas->addRow(QStringLiteral("Transportador"), edtTransportador);
  mmObs = new TDBMemoEx(painel);
  mmObs->setObjectName(QStringLiteral("mmObs"));
  mmObs->SetDataSet(c);
  mmObs->SetDataField(QStringLiteral("obs"));
  mmObs->setMaximumHeight(60);
  linhas->addRow(QStringLiteral("Observações"), mmObs);
  // The terms in a second column, beside the supplier, so that the items stay in sight.
  auto *direita = new QWidget(this);
  direita->setObjectName(QStringLiteral("pnlCondicoes"));
  painel = direita;
  linhas = new QFormLayout(direita);
  auto *colunas = new QHBoxLayout;
  // The cast relies on the base form's layout being a box layout; another kind there would break
  // the insertion by position.
  auto *principal = static_cast<QBoxLayout *>(layout());
  // The position is taken before the panel is removed, so the pair of columns lands exactly where
  // the panel stood.
  const int posicao = principal->indexOf(pnlDados);
  principal->removeWidget(pnlDados);
  colunas->addWidget(pnlDados, 1);
  colunas->addWidget(direita, 1);
  principal->insertLayout(posicao, colunas);
  cbFrete = combo("cbFrete", "Frete");
  // The code in brackets is what is matched against modFrete on loading and stored back into it by
  // ValidarCompra.
  cbFrete->SetItems({QStringLiteral("[0] CIF"), QStringLiteral("[1] FOB")});
  cbNatDestino = combo("cbNatDestino", "Nat. Operação");
  cbEstoqueDestino = combo("cbEstoqueDestino", "Estoque");
  cbCaixa = combo("cbCaixa", "Caixa");
  cbContasCaixa = combo("cbContasCaixa", "Conta Caixa");
  edtSubtotal = editor("edtSubtotal", "vSubtotal", "Subtotal", true);
  edtFrete = editor("edtFrete", "vFrete", "Frete", true);
  edtTotal = editor("edtTotal", "vTotal", "Total", true);
  cbEntrada = combo("cbEntrada", "Entrada");
  // The order matters: index 0 is read as a down payment in FormCreate, EntradaChange and
  // ValidarCompra.
  cbEntrada->SetItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
  cbTipoPgEnt = combo("cbTipoPgEnt", "Tipo Pgto. da entrada");
  edtVEntrada = editor("edtVEntrada", "vEntrada", "Entrada", false);
  edtVParcela = editor("edtVParcela", "vParcela", "Parcelamento", true);
  seQtdeParcelas = new TSpinEditEx(painel);
  seQtdeParcelas->setObjectName(QStringLiteral("seQtdeParcelas"));
  seQtdeParcelas->setRange(0, 999);
  linhas->addRow(QStringLiteral("Qtde."), seQtdeParcelas);
  edtIntervalo = new TEditEx(painel);
  edtIntervalo->setObjectName(QStringLiteral("edtIntervalo"));
  edtIntervalo->installEventFilter(this);
  linhas->addRow(QStringLiteral("Intervalo de Parcelas"), edtIntervalo);
  cbTipoPgPar = combo("cbTipoPgPar", "Tipo Pgto. da parcela");


  DBGridEx->DefinirColunas({{QStringLiteral("idItem"), QStringLiteral("Item")},
                            {QStringLiteral("idProduto"), QStringLiteral("Cód.")},
                            {QStringLiteral("nome"), QStringLiteral("Produto")},
                            {QStringLiteral("un"), QStringLiteral("Un.")},
                            {QStringLiteral("qtde"), QStringLiteral("Qtde")},
                            {QStringLiteral("valUn"), QStringLiteral("Val. Un.")},
                            {QStringLiteral("valDesconto"), QStringLiteral("Desconto")},
                            {QStringLiteral("valFrete"), QStringLiteral("Frete")},
                            {QStringLiteral("subTotal"), QStringLiteral("Subtotal")},
                            {QStringLiteral("totalParcial"), QStringLiteral("Total")}});
  if (dm)
    DBGridEx->SetDataSet(dm->zqItensCompras);
  BtnOk->SetOnClick([this] { SalvarCompraClick(); });
  BtnAdd->SetOnClick([this] { AdicionarItemClick(); });
  BtnDelete->SetOnClick([this] { ApagarItemClick(); });
  BtnLocalizar->SetOnClick([this] { BuscarItemClick(); });
  connect(edtFornecedor, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { FornecedorClick(); }); });
  connect(edtTransportador, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { TransportadorClick(); }); });
  // Both signals are connected, so one choice may run EntradaChange twice. The second run finds
  // the down payment already at zero and writes nothing.
  connect(cbEntrada, &TComboBoxEx2::Change, this, [this] { Proteger([this] { EntradaChange(); }); });
  connect(cbEntrada, &QComboBox::activated, this, [this] { Proteger([this] { EntradaChange(); }); });
  connect(edtVEntrada, &QLineEdit::editingFinished, this, [this] { Proteger([this] { AtualizarTotaisCompra(); }); });
  connect(seQtdeParcelas, &QSpinBox::valueChanged, this, [this] {
    // FormCreate and FormShow also set this value. Without the focus test, loading an order would
    // replace its saved interval with the default one.
    if (seQtdeParcelas->hasFocus())
      Proteger([this] { QtdeParcelasChange(); });
  });
  connect(edtIntervalo, &QLineEdit::textChanged, this, [this](const QString &t) {
    // Each keystroke goes to the field, but just while the order is being edited, so filling the
    // editor in FormShow does not start an edit. Empty text is not written here.
    if (!t.isEmpty() && FDQMestre && (FDQMestre->State() == TDataSetState::dsEdit || FDQMestre->State() == TDataSetState::dsInsert))
      FDQMestre->FieldByName(QStringLiteral("intervalo")).SetAsString(t);
  });
  connect(edtIntervalo, &QLineEdit::editingFinished, this, [this] {
    Proteger([this] {
      // Leaving the interval makes it the source of the number of instalments: the parts are
      // counted, shown, stored, and the instalment value is worked out again from the new number.
      const int n = ContarParcelas();
      seQtdeParcelas->setValue(n);
      Editar();
      FDQMestre->FieldByName(QStringLiteral("qtdeParcelas")).SetAsInteger(n);
      AtualizarTotaisCompra();
    });
  });
  if (dm) {
    // Each return from the item form, and each item removed, shows the new totals.
    connect(dm->zqItensCompras, &TDataSet::AfterPost, this, [this] { Proteger([this] { AtualizarTotaisCompra(); }); });
    connect(dm->zqItensCompras, &TDataSet::AfterDelete, this, [this] { Proteger([this] { AtualizarTotaisCompra(); }); });
  }
}

// Looks at the stored status through OldValue, not the current one. An order saved as "A" and just
// switched to "F" on screen still counts as editable, which lets SalvarCompraClick finish it; the
// lock applies once "F" is stored.
bool TfmdCompras::SomenteLeitura() const
{
  return FDQMestre && FDQMestre->Active() && FDQMestre->FieldByName(QStringLiteral("status")).OldValue().toString() == QLatin1String("F");
}

// Called before writing to the order's fields, which needs edit or insert state. A new order stays
// in insert.
void TfmdCompras::Editar()
{
  if (FDQMestre && FDQMestre->State() != TDataSetState::dsEdit && FDQMestre->State() != TDataSetState::dsInsert)
    FDQMestre->Edit();
}

void TfmdCompras::FormCreate()
{
  TfmdMestreDetalhe::FormCreate();
  if (!FDQMestre)
    return;
  TDataSet *c = FDQMestre;
  // An order without a date gets today and the current time; one that has a date keeps both.
  if (c->FieldByName(QStringLiteral("dtEmissao")).IsNull()) {
    Editar();
    c->FieldByName(QStringLiteral("dtEmissao")).SetValue(vz::Today());
    c->FieldByName(QStringLiteral("hrEmissao")).SetValue(vz::TimeNow());
  }
  // Besides the buttons, the supplier, the status, the date and the time are locked, so a finished
  // order can be looked at but not saved from here.
  if (SomenteLeitura()) {
    for (TBotaoTela *b : {BtnAdd, BtnDelete, BtnEdit, BtnOk})
      b->setEnabled(false);
    edtFornecedor->Botao()->setEnabled(false);
    rgStatus->setEnabled(false);
    edtDtEmissao->setReadOnly(true);
    edtHrEmissao->SetReadOnlyEx(true);
  }
  const QSqlDatabase con = c->Connection();
  cbNatDestino->SetItems(GetListaCodigoTexto(con, QStringLiteral("SELECT * FROM nat_op WHERE tipo= \"E\" ORDER BY descricao"),
                                             QStringLiteral("idNatOp"), QStringLiteral("descricao")));
  cbNatDestino->SetItemIndex(cbNatDestino->count() > 0 ? 0 : -1);
  cbEstoqueDestino->SetItems(GetListaCodigoTexto(con, QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = \"A\""),
                                                 QStringLiteral("idEstoque"), QStringLiteral("descricao")));
  // No stock place is preselected, nor a cash desk or cash account below. SalvarCompraClick
  // refuses an index below zero, so the operator has to choose them.
  cbEstoqueDestino->SetItemIndex(-1);
  cbFrete->SetIndexByCode(c->FieldByName(QStringLiteral("modFrete")).AsString(), 1);
  QStringList caixas = GetListaCaixas(IdOperadorLogado, 0, con);
  // The first entry is dropped when others follow it; a list of one is kept whole, or there would
  // be nothing to choose.
  if (caixas.size() > 1)
    caixas.removeFirst();
  cbCaixa->SetItems(caixas);
  cbCaixa->SetItemIndex(-1);
  cbContasCaixa->SetItems(GetListaContasCaixa(QStringLiteral("D"), 0, con));
  cbContasCaixa->SetItemIndex(-1);
  const QStringList tipos = GetListaTiposPg(con);
  cbTipoPgEnt->SetItems(tipos);
  cbTipoPgPar->SetItems(tipos);
  // Payment types start from the sales plan when it is open and has a row. Otherwise both codes
  // are empty, and the fallback is the first type, or none when the list is empty.
  QString ent, par;
  if (TDM1 *dm = TDM1::Instancia(); dm && dm->zqPlanoVendas->Active() && !dm->zqPlanoVendas->IsEmpty()) {
    ent = CampoCompra(dm->zqPlanoVendas, "codTipoPgEnt");
    par = CampoCompra(dm->zqPlanoVendas, "codTipoPgPar");
  }
  cbTipoPgEnt->SetIndexByCode(ent, tipos.isEmpty() ? -1 : 0);
  cbTipoPgPar->SetIndexByCode(par, tipos.isEmpty() ? -1 : 0);
  seQtdeParcelas->setValue(int(c->FieldByName(QStringLiteral("qtdeParcelas")).AsInteger()));
  // Any value but "S", an empty one included, counts as no down payment.
  cbEntrada->SetItemIndex(CampoCompra(c, "entrada") == QLatin1String("S") ? 0 : 1);
  // Called directly so that the down payment editors match the index just set, whether or not the
  // combo signals a change made by code.
  EntradaChange();
  bGerarContas = false;
  // Comes last, after the lookup lists above have been read on this connection.
  EncerrarLeitura(con);
}

// Number of instalments and interval are loaded again from the order, as their editors are not
// bound to it. The totals come last, once the base has shown the form.
void TfmdCompras::FormShow()
{
  if (FDQMestre) {
    seQtdeParcelas->setValue(int(FDQMestre->FieldByName(QStringLiteral("qtdeParcelas")).AsInteger()));
    edtIntervalo->setText(CampoCompra(FDQMestre, "intervalo"));
  }
  TfmdMestreDetalhe::FormShow();
  AtualizarTotaisCompra();
}

void TfmdCompras::EntradaChange()
{
  const bool sim = cbEntrada->ItemIndex() == 0;
  cbTipoPgEnt->setEnabled(sim);
  edtVEntrada->SetReadOnlyEx(!sim || SomenteLeitura());
  // Choosing no down payment clears the amount and recalculates, since the totals take it into
  // account. The test for zero avoids starting an edit on an order that has none.
  if (!sim && FDQMestre && !SomenteLeitura() && !FDQMestre->FieldByName(QStringLiteral("vEntrada")).AsCurrency().IsZero()) {
    Editar();
    FDQMestre->FieldByName(QStringLiteral("vEntrada")).SetAsCurrency({});
    AtualizarTotaisCompra();
  }
}

// The operator changed the number, so the interval is replaced by the default for that number.
// Both fields are written here directly, because the textChanged handler skips an empty text and
// would leave the old interval in the order.
void TfmdCompras::QtdeParcelasChange()
{
  const int n = seQtdeParcelas->value();
  const QString intervalo = compras::IntervaloPadrao(n);
  Editar();
  FDQMestre->FieldByName(QStringLiteral("intervalo")).SetAsString(intervalo);
  FDQMestre->FieldByName(QStringLiteral("qtdeParcelas")).SetAsInteger(n);
  edtIntervalo->setText(intervalo);
  AtualizarTotaisCompra();
}

int TfmdCompras::ContarParcelas()
{
  QString texto = edtIntervalo->text();
  // The count may also rewrite texto. The editor is updated just when the text differs, which
  // spares a needless textChanged and keeps the cursor in place.
  const int n = compras::ContarParcelas(texto);
  if (texto != edtIntervalo->text())
    edtIntervalo->setText(texto);
  return n;
}

bool TfmdCompras::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == edtIntervalo && evento->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(evento);
    const QString t = k->text();
    if (!t.isEmpty() && t.at(0).isPrint()) {
      const QChar ch = t.at(0);
      const QString atual = edtIntervalo->text();
      // Digits and the dot are accepted anywhere, and the backslash just between parts: after "30"
      // it is taken, giving "30\", but a second one is refused, as is one in an empty field. Keys
      // without printable text pass to the editor.
      const bool aceita = ch.isDigit() || ch == u'.' ||
                          (ch == u'\\' && !atual.isEmpty() && !atual.endsWith(u'\\'));
      if (!aceita)
        return true;
    }
  }
  return TfmdMestreDetalhe::eventFilter(objeto, evento);
}

// Returns true when the order is refused, so callers stop on true. The first missing value, in the
// order date, time, supplier, is reported and given the focus. When nothing is missing, the down
// payment and freight combos are copied to the order, which puts it in edit.
bool TfmdCompras::ValidarCompra()
{
  TDataSet *c = FDQMestre;
  if (c->FieldByName(QStringLiteral("dtEmissao")).IsNull()) {
    Mensagem(QStringLiteral("Digite a Data de Emissão."), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(edtDtEmissao);
    return true;
  }
  if (c->FieldByName(QStringLiteral("hrEmissao")).IsNull()) {
    Mensagem(QStringLiteral("Digite a Hora de Emissão."), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(edtHrEmissao);
    return true;
  }
  if (c->FieldByName(QStringLiteral("idPessoa")).IsNull()) {
    Mensagem(QStringLiteral("Selecione o Fornecedor."), windowTitle(), MB_ICONERROR);
    SetFocusSeguro(edtFornecedor);
    return true;
  }
  Editar();
  c->FieldByName(QStringLiteral("entrada")).SetAsString(cbEntrada->ItemIndex() == 0 ? QStringLiteral("S") : QStringLiteral("N"));
  c->FieldByName(QStringLiteral("modFrete")).SetAsInteger(cbFrete->GetCode().toInt());
  return false;
}

void TfmdCompras::AtualizarTotaisCompra()
{
  TDM1 *dm = TDM1::Instancia();
  // A finished order keeps its stored totals, whatever the items would now add up to.
  if (!dm || !FDQMestre || !FDQMestre->Active() || SomenteLeitura())
    return;
  QList<compras::TItemCompra> itens;
  TDataSet *i = dm->zqItensCompras;
  // The items are walked just in browse state, because moving off a row being edited or inserted
  // would disturb that edit.
  if (i->Active() && i->State() == TDataSetState::dsBrowse) {
    // The walk moves the cursor of the same dataset the grid shows, so the current row is
    // remembered and restored after it.
    const int atual = i->RecNo();
    for (i->First(); !i->Eof(); i->Next())
      itens << compras::TItemCompra{{}, {}, i->FieldByName(QStringLiteral("valFrete")).AsCurrency(),
                                    i->FieldByName(QStringLiteral("subTotal")).AsCurrency()};
    if (atual > 0)
      i->SetRecNo(atual);
  }
  TDataSet *c = FDQMestre;
  const compras::TTotaisCompra t = compras::CalcularTotais(itens, c->FieldByName(QStringLiteral("vEntrada")).AsCurrency(),
                                                           int(c->FieldByName(QStringLiteral("qtdeParcelas")).AsInteger()));
  // A null field is written even when the amount is zero, so a calculated order ends up with 0 and
  // not null.
  const auto mudar = [c](const char *campo, Currency v) {
    TField &f = c->FieldByName(QString::fromLatin1(campo));
    if (f.AsCurrency() != v || f.IsNull())
      f.SetAsCurrency(v);
  };
  const auto igual = [c](const char *campo, Currency v) {
    const TField &f = c->FieldByName(QString::fromLatin1(campo));
    return !f.IsNull() && f.AsCurrency() == v;
  };
  // Returning here when the four amounts already match keeps an order that was merely opened out
  // of edit state. One null among them is enough to go on.
  if (igual("vSubtotal", t.vSubtotal) && igual("vFrete", t.vFrete) && igual("vTotal", t.vTotal) && igual("vParcela", t.vParcela))
    return;
  Editar();
  mudar("vSubtotal", t.vSubtotal);
  mudar("vFrete", t.vFrete);
  mudar("vTotal", t.vTotal);
  mudar("vParcela", t.vParcela);
}

// Items need a valid order first, so a refused one does not open the item form. The new number is
// that of the last row plus one, 8 after 7, or 1 for an empty list; this relies on the last row
// having the highest idItem. It must be in ProximoItem before BtnAddClick opens the form, which
// reads it on saving.
void TfmdCompras::AdicionarItemClick()
{
  if (ValidarCompra())
    return;
  TDataSet *i = FDQDetalhe;
  int proximo = 1;
  if (i && i->Active() && !i->IsEmpty()) {
    i->Last();
    proximo = int(i->FieldByName(QStringLiteral("idItem")).AsInteger()) + 1;
  }
  TfchCompras::ProximoItem = proximo;
  BtnAddClick();
}

void TfmdCompras::ApagarItemClick()
{
  // The delete button is already disabled for a finished order; this test also covers other ways
  // of reaching the handler.
  if (SomenteLeitura()) {
    Mensagem(QStringLiteral("Não é possivel Apagar o registro"), QStringLiteral("Erro"), MB_ICONERROR);
    return;
  }
  BtnDeleteClick();
  // AfterDelete normally has updated the totals by now; a second pass with equal amounts writes
  // nothing.
  AtualizarTotaisCompra();
}

// Finds an item of this order by product name or code in a modal list, then moves the detail
// dataset to the chosen number. It only changes the current row, and a cancelled list leaves that
// as it was.
void TfmdCompras::BuscarItemClick()
{
  if (!FDQMestre || !FDQDetalhe)
    return;
  TlstAuxiliar lista(this);
  lista.setWindowTitle(QStringLiteral("Busca"));
  // Limits the list to the current order; the name must match :idCompraBusca in the SQL below.
  lista.zrqAuxiliar->SetParam(QStringLiteral("idCompraBusca"), FDQMestre->FieldByName(QStringLiteral("idCompra")).Value());
  lista.zrqAuxiliar->SetSQLLines(
      {QStringLiteral("SELECT i.idItem AS Item, i.idProduto AS `Id Produto`, p.nome AS Nome, i.qtde AS `Qtde.`, "
                      "i.valUn AS `V. Unid.`, i.subTotal AS Subtotal"),
       QStringLiteral("FROM itens_compras i INNER JOIN produtos p ON p.idProduto = i.idProduto"),
       QStringLiteral("WHERE i.idCompra = :idCompraBusca AND (p.nome LIKE '%%' OR i.idProduto LIKE '%%')"),
       QStringLiteral("ORDER BY i.idItem")});
  lista.Open();
  if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
    FDQDetalhe->Locate(QStringLiteral("idItem"), lista.zrqAuxiliar->FieldByName(QStringLiteral("Item")).Value());
}

void TfmdCompras::FornecedorClick()
{
  QVariantMap l;
  if (!EscolherCompra(this, QStringLiteral("Lista auxiliar de Fornecedores"),
                {QStringLiteral("SELECT p.idPessoa AS ID, p.tipo AS Tipo, p.razaoSocial AS `Razão Social`, p.cpfCnpj AS `CPF / CNPJ`, "
                                "p.rgIe AS `RG / IE`, c.cidade AS Cidade, c.uf AS UF, p.codCidade AS `Cod. Cidade`, "
                                "p.bairro AS Bairro, p.logradouro AS Logradouro, p.numero AS `Número`, "
                                "p.complemento AS Complemento, p.cep AS CEP, p.tel AS Telefone, p.cel AS Celular, p.email AS `e-mail`"),
                 QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
                 QStringLiteral("WHERE p.tpFornecedor = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR "
                                "p.cpfCnpj LIKE '%%' OR p.rgIe LIKE '%%' OR c.cidade LIKE '%%' OR p.bairro LIKE '%%' OR "
                                "p.logradouro LIKE '%%' OR p.tel LIKE '%%' OR p.cel LIKE '%%' OR p.email LIKE '%%')"),
                 QStringLiteral("ORDER BY p.razaoSocial")},
                l))
    return;
  // Reached after a supplier was chosen, so a cancelled list does not put the order in edit.
  Editar();
  TDataSet *c = FDQMestre;
  // Column names are read as UTF-8 because some aliases, such as "Número", have accents. An alias
  // misspelled here would give an empty value and clear the field without an error.
  const auto por = [&](const char *campo, const char *coluna) {
    c->FieldByName(QString::fromLatin1(campo)).SetValue(l.value(QString::fromUtf8(coluna)));
  };
  // The supplier's code is what the order stores. Most of the fields after it are excluded from
  // updates in the constructor and are copied so the screen shows the new supplier before the
  // order is read again.
  por("idPessoa", "ID");
  por("razaoSocial", "Razão Social");
  por("cpfCnpj", "CPF / CNPJ");
  por("rgIe", "RG / IE");
  por("uf", "UF");
  por("cidade", "Cidade");
  por("bairro", "Bairro");
  por("logradouro", "Logradouro");
  por("numero", "Número");
  por("complemento", "Complemento");
  por("cep", "CEP");
  por("tel", "Telefone");
  por("cel", "Celular");
  por("email", "e-mail");
}

void TfmdCompras::TransportadorClick()
{
  QVariantMap l;
  if (!EscolherCompra(this, QStringLiteral("Lista auxiliar de Transportador"),
                {QStringLiteral("SELECT p.idPessoa AS ID, p.razaoSocial AS `Razão Social`, p.cpfCnpj AS `CPF / CNPJ`, "
                                "p.rgIe AS `RG / IE`, c.cidade AS Cidade, c.uf AS UF"),
                 QStringLiteral("FROM pessoas p LEFT JOIN cidades c ON c.codCidade = p.codCidade"),
                 QStringLiteral("WHERE p.tpTransportador = 'S' AND (p.idPessoa LIKE '%%' OR p.razaoSocial LIKE '%%' OR "
                                "p.cpfCnpj LIKE '%%' OR c.cidade LIKE '%%')"),
                 QStringLiteral("ORDER BY p.razaoSocial")},
                l))
    return;
  Editar();
  // As with the supplier, the code is stored and the name is there to be shown at once.
  FDQMestre->FieldByName(QStringLiteral("idTransportador")).SetValue(l.value(QStringLiteral("ID")));
  FDQMestre->FieldByName(QStringLiteral("nomeTransportador")).SetValue(l.value(QStringLiteral("Razão Social")));
}

// Takes one of three paths: a screen that cannot save just closes, an order not marked finished
// goes to the base form's save, and one marked "F" passes the further checks and is finished. Each
// refusal on the way returns with the screen open and nothing finished.
void TfmdCompras::SalvarCompraClick()
{
  // A finished order has this button disabled in FormCreate, so the call closes the screen without
  // saving.
  if (!BtnOk->Ativo() || !FDQMestre) {
    close();
    return;
  }
  // Ends the editing of the current field, so its last value is in the order before the checks.
  SetFocusSeguro(BtnOk);
  if (ValidarCompra())
    return;
  if (CampoCompra(FDQMestre, "status") != QLatin1String("F")) {
    BtnOkClick();
    return;
  }
  TDataSet *c = FDQMestre;
  if (cbEstoqueDestino->ItemIndex() < 0) {
    Mensagem(QStringLiteral("Selecione um Estoque"), windowTitle(), MB_ICONERROR);
    return;
  }
  // Cleared on each attempt, so a yes given in an attempt that later failed does not carry over to
  // this one.
  bGerarContas = false;
  if (Mensagem(QStringLiteral("Deseja gerar o contas a pagar?"), windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
    // Cash desk and cash account are required just when accounts payable are wanted; answering no
    // skips these checks.
    if (cbCaixa->ItemIndex() < 0) {
      Mensagem(QStringLiteral("Selecione um caixa."), windowTitle(), MB_ICONINFORMATION);
      return;
    }
    if (cbContasCaixa->ItemIndex() < 0) {
      Mensagem(QStringLiteral("Selecione um Conta Caixa."), windowTitle(), MB_ICONERROR);
      return;
    }
    // There must be something to pay: no down payment and no instalments is refused, while a down
    // payment of 0 with 3 instalments passes, as does a down payment alone.
    if (c->FieldByName(QStringLiteral("vEntrada")).AsCurrency().IsZero() &&
        c->FieldByName(QStringLiteral("qtdeParcelas")).AsInteger() == 0) {
      Mensagem(QStringLiteral("A entrada e/ou a quantidade de parcelas deve(m) ser maior que zero."), windowTitle(),
               MB_ICONINFORMATION);
      SetFocusSeguro(edtVEntrada);
      return;
    }
    // A false answer stops the finishing before bGerarContas is set.
    if (!TControleCaixa::GetInstance(c->Connection())->VerificarCaixa(cbCaixa->GetCode().toInt(), -1, true))
      return;
    bGerarContas = true;
  }
  compras::TFinalizacaoCompra f;
  f.idNatOp = cbNatDestino->GetCode().toInt();
  f.idEstoque = cbEstoqueDestino->GetCode().toString();
  f.gerarContas = bGerarContas;
  f.idCaixa = cbCaixa->GetCode().toInt();
  f.codContasCaixa = cbContasCaixa->GetCode().toString();
  // The combo is enabled just when a down payment was chosen, so without one the type is left
  // empty, even though the combo still shows a selection.
  f.codTipoPgEnt = cbTipoPgEnt->isEnabled() && cbTipoPgEnt->ItemIndex() >= 0 ? cbTipoPgEnt->GetCode().toString() : QString();
  f.codTipoPgPar = cbTipoPgPar->GetCode().toString();
  // The order, its movement and its accounts are committed together; a failure leaves the screen open.
  compras::FinalizarCompra(*TDM1::Instancia(), f);
  // Reached only if FinalizarCompra did not throw.
  close();
}
