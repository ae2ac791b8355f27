/*
 * Builds and drives the record form of one promotion, with its header fields bound to zqPromocao
 * and its products held in fItens, the zqPromocaoItens dataset of the data module. Products come
 * in by three routes: a code typed in the search box, a lookup list, or a whole product group.
 * Each route hands FDQMestre and fItens to uCadastroPromocao, which does the adding, while this
 * class handles input and messages. FormShow opens fItens and FormClose closes it, so the item
 * handlers belong between those two calls. Saving goes through SalvarClick, which checks the data
 * and posts a pending item before the inherited BtnOkClick runs.
 */
#include "stock/screens/UfchPromocao.h"

#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/ui/UtilControles.h"
#include "stock/CadastroPromocao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

// The base constructor must already have made pnlDados, lytDados, DBENumReg and BtnOk, because
// they are used here straight away. Rows appear on screen in the order of the addRow calls.
// Without the data module there is nothing to bind to, so construction stops with an exception
// before any editor is created.
TfchPromocao::TfchPromocao(QWidget *parent) : TfchBase(parent)
{
  setWindowTitle(QStringLiteral("Cadastro de Promoções"));
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(QStringLiteral("TfchPromocao: o módulo de dados não foi criado."));
  TDataSet *ds = dm->zqPromocao;
  // The dataset is borrowed from the data module and is not deleted here. Opening, closing or
  // relabelling it acts on the module's own object, not on a private copy.
  fItens = dm->zqPromocaoItens;
  DBENumReg->SetDataSet(ds);
  DBENumReg->SetDataField(QStringLiteral("idPromocao"));

  edtDescricao = new TDBEditEx(pnlDados);
  edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
  edtDescricao->setMaxLength(60);
  edtDescricao->SetUpperCase(true);
  edtDescricao->SetDataSet(ds);
  edtDescricao->SetDataField(QStringLiteral("descricao"));
  lytDados->addRow(QStringLiteral("Titulo"), edtDescricao);

  auto *linhaDatas = new QHBoxLayout;
  edtDtInicio = new TDBDateEditEx(pnlDados);
  edtDtInicio->setObjectName(QStringLiteral("edtDtInicio"));
  edtDtInicio->SetDataSet(ds);
  edtDtInicio->SetDataField(QStringLiteral("dtInicio"));
  edtDtFim = new TDBDateEditEx(pnlDados);
  edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
  edtDtFim->SetDataSet(ds);
  edtDtFim->SetDataField(QStringLiteral("dtFim"));
  for (TDBDateEditEx *e : {edtDtInicio, edtDtFim}) {
    e->SetBotaoAgora(true);
    e->SetBotaoHoje(true);
  }
  linhaDatas->addWidget(edtDtInicio);
  linhaDatas->addWidget(new QLabel(QStringLiteral("a"), pnlDados));
  linhaDatas->addWidget(edtDtFim);
  linhaDatas->addStretch();
  lytDados->addRow(QStringLiteral("Validade da Promoção:"), linhaDatas);

  auto *linhaHoras = new QHBoxLayout;
  edtHrInicio = new TDBEditEx(pnlDados);
  edtHrInicio->setObjectName(QStringLiteral("edtHrInicio"));
  // The mask asks for a digit in each of the six places and keeps the colons, so a blank hour
  // reads as "::" from text() and not as an empty string.
  edtHrInicio->setInputMask(QStringLiteral("99:99:99"));
  edtHrInicio->SetDataSet(ds);
  edtHrInicio->SetDataField(QStringLiteral("hrInicio"));
  edtHrFim = new TDBEditEx(pnlDados);
  edtHrFim->setObjectName(QStringLiteral("edtHrFim"));
  edtHrFim->setInputMask(QStringLiteral("99:99:99"));
  edtHrFim->SetDataSet(ds);
  edtHrFim->SetDataField(QStringLiteral("hrFim"));
  for (TDBEditEx *e : {edtHrInicio, edtHrFim})
    e->setMaximumWidth(90);
  linhaHoras->addWidget(edtHrInicio);
  linhaHoras->addWidget(new QLabel(QStringLiteral("às"), pnlDados));
  linhaHoras->addWidget(edtHrFim);
  linhaHoras->addStretch();
  lytDados->addRow(QStringLiteral("Hora de validade:"), linhaHoras);

  auto *linhaDias = new QHBoxLayout;
  // Each pair is a field name and its caption. The field name also forms the object name, so
  // "segunda" gives "chksegunda". The order of the list sets both the screen order and the index
  // in chkDias, from 0 for Segunda-Feira to 6 for Domingo.
  const QList<QPair<QString, QString>> dias{
      {QStringLiteral("segunda"), QStringLiteral("Segunda-Feira")}, {QStringLiteral("terca"), QStringLiteral("Terça-Feira")},
      {QStringLiteral("quarta"), QStringLiteral("Quarta-Feira")},   {QStringLiteral("quinta"), QStringLiteral("Quinta-Feira")},
      {QStringLiteral("sexta"), QStringLiteral("Sexta-Feira")},     {QStringLiteral("sabado"), QStringLiteral("Sábado")},
      {QStringLiteral("domingo"), QStringLiteral("Domingo")}};
  for (const auto &[campo, legenda] : dias) {
    auto *c = new TDBCheckBoxEx(pnlDados);
    c->setObjectName(QStringLiteral("chk") + campo);
    c->setText(legenda);
    c->SetDataSet(ds);
    c->SetDataField(campo);
    chkDias << c;
    linhaDias->addWidget(c);
  }
  linhaDias->addStretch();
  lytDados->addRow(QStringLiteral("Dias da promoção:"), linhaDias);

  auto *linhaBusca = new QHBoxLayout;
  edtBusca = new TEditEx(pnlDados);
  edtBusca->setObjectName(QStringLiteral("edtBusca"));
  edtBusca->setMaximumWidth(160);
  edtNome = new TEditEx(pnlDados);
  edtNome->setObjectName(QStringLiteral("edtNome"));
  // This box just displays the name found by edtBuscaEnter; without a focus policy, Tab passes
  // over it.
  edtNome->SetReadOnlyEx(true);
  edtNome->setFocusPolicy(Qt::NoFocus);
  BtnAdicionar = new TBotaoTela(QStringLiteral("BtnAdicionar"), QStringLiteral("Adicionar"), QStringLiteral("Adicionar produtos"), pnlDados);
  BtnExcluir = new TBotaoTela(QStringLiteral("BtnExcluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir o produto"), pnlDados);
  linhaBusca->addWidget(new QLabel(QStringLiteral("ID/Cod. de Barras"), pnlDados));
  linhaBusca->addWidget(edtBusca);
  linhaBusca->addWidget(new QLabel(QStringLiteral("Descrição do Produto"), pnlDados));
  linhaBusca->addWidget(edtNome, 1);
  linhaBusca->addWidget(BtnAdicionar);
  linhaBusca->addWidget(BtnExcluir);
  lytDados->addRow(linhaBusca);

  edtGrupo = new TButtonEditEx(pnlDados);
  edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
  edtGrupo->setToolTip(QStringLiteral("Ao selecionar o grupo, os produto do grupo serão adicionados na promoção"));
  // Typing is off because the text has to match a group that was really chosen; AdicionarGrupo
  // writes it after the lookup.
  edtGrupo->SetReadOnlyEx(true);
  lytDados->addRow(QStringLiteral("Adição por Grupo de Produtos"), edtGrupo);

  grdItens = new TDBGridEx(pnlDados);
  grdItens->setObjectName(QStringLiteral("grdItens"));
  grdItens->setMinimumHeight(180);
  // Captions and visibility are set on the dataset, before the grid is attached to it. The two
  // hidden ids stay available as fields.
  fItens->SetFieldDefLabel(QStringLiteral("idProduto"), QStringLiteral("ID Produto"));
  fItens->SetFieldDefLabel(QStringLiteral("valVenda"), QStringLiteral("Valor de Venda"));
  for (const char *oculto : {"idPromocaoItens", "idPromocao"})
    fItens->SetFieldDefVisible(QString::fromLatin1(oculto), false);
  grdItens->SetDataSet(fItens);
  lytDados->addRow(grdItens);

  auto *grpAlteracao = new QGroupBox(QStringLiteral("Alteração Rápida dos Preços:"), pnlDados);
  auto *linhaAlteracao = new QHBoxLayout(grpAlteracao);
  rgAlteracao = new TRadioGroupEx(grpAlteracao);
  rgAlteracao->setObjectName(QStringLiteral("rgAlteracao"));
  // The order of these items matters: BtnAplicarClick takes index 0 as an increase and FormShow
  // preselects index 1, so reordering them means changing both.
  rgAlteracao->AddItem(QStringLiteral("Aumentar"));
  rgAlteracao->AddItem(QStringLiteral("Diminuir"));
  edtPorcentagem = new TEditNumericEx(grpAlteracao);
  edtPorcentagem->setObjectName(QStringLiteral("edtPorcentagem"));
  edtPorcentagem->setMaximumWidth(100);
  BtnAplicar = new TBotaoTela(QStringLiteral("BtnAplicar"), QStringLiteral("Aplicar"), QStringLiteral("Aplicar"), grpAlteracao);
  linhaAlteracao->addWidget(rgAlteracao);
  linhaAlteracao->addWidget(new QLabel(QStringLiteral("Valor em Porcentagem:"), grpAlteracao));
  linhaAlteracao->addWidget(edtPorcentagem);
  linhaAlteracao->addWidget(BtnAplicar);
  linhaAlteracao->addStretch();
  lytDados->addRow(grpAlteracao);

  // Clicks run inside Proteger, as the group button's do below. The pointer b is captured by copy
  // because the loop variable is gone by the time a click arrives.
  for (TBotaoTela *b : {BtnAdicionar, BtnExcluir, BtnAplicar})
    connect(b, &QPushButton::clicked, this, [this, b] { Proteger([b] { b->Click(); }); });
  BtnAdicionar->SetOnClick([this] { BtnAdicionarClick(); });
  BtnExcluir->SetOnClick([this] { BtnExcluirClick(); });
  BtnAplicar->SetOnClick([this] { BtnAplicarClick(); });
  connect(edtGrupo, &TButtonEditEx::ButtonClick, this, [this] { Proteger([this] { edtGrupoClick(); }); });
  // This puts SalvarClick in front of the inherited save; without it the OK button would not run
  // the checks of this form.
  BtnOk->SetOnClick([this] { SalvarClick(); });
}

// The items are opened here and not in the constructor, so a form that was closed can be shown
// again. A dataset that is already open is left as it is.
void TfchPromocao::FormShow()
{
  if (!fItens->Active())
    fItens->Open();
  rgAlteracao->SetItemIndex(1); // "Diminuir"
}

// Returning true reports the key as used, so the base class does not see it. Other keys, and Enter
// in other controls, keep the base behaviour.
bool TfchPromocao::FormKeyDown(QKeyEvent *tecla, QWidget *foco)
{
  // Enter in the search box adds the product and never saves the form.
  if (foco == edtBusca && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
    // This call does not come from a button, so it needs its own Proteger around it.
    Proteger([this] { edtBuscaEnter(); });
    return true;
  }
  return TfchBase::FormKeyDown(tecla, foco);
}

void TfchPromocao::FormClose()
{
  fItens->Close();
  TfchBase::FormClose();
}

// Adds one product by the typed code. A blank box is ignored without a message. After either
// refusal the typed text stays for correction, and only a successful addition clears the box for
// the next code.
void TfchPromocao::edtBuscaEnter()
{
  if (edtBusca->text().trimmed().isEmpty())
    return;
  QString nome;
  // The call reports its outcome as a TAdicao value and fills nome, which is read only in the
  // Adicionado case.
  switch (uCadastroPromocao::AdicionarPorCodigo(*FDQMestre, *fItens, edtBusca->text(), nome)) {
  case uCadastroPromocao::TAdicao::NaoEncontrado:
    Mensagem(QStringLiteral("Produto não encontrado."), windowTitle(), MB_ICONINFORMATION);
    return;
  case uCadastroPromocao::TAdicao::JaAdicionado:
    Mensagem(QStringLiteral("Produto já adicionado."), windowTitle(), MB_ICONINFORMATION);
    return;
  case uCadastroPromocao::TAdicao::Adicionado:
    edtNome->setText(nome);
    edtBusca->clear();
    return;
  }
}

// Adds one product picked from the lookup list, at the sale price shown there. Cancelling the list
// leaves the promotion untouched.
void TfchPromocao::BtnAdicionarClick()
{
  // Both places are checked because text still being typed reaches the field only when the editor
  // loses focus. A description in either one is enough to go on.
  if (FDQMestre->FieldByName(QStringLiteral("descricao")).AsString().trimmed().isEmpty() &&
      edtDescricao->text().trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Informe uma descrição antes de adicionar produtos."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  TlstAuxiliar lista(this, FDQMestre->Connection(), false);
  lista.setWindowTitle(QStringLiteral("Busca"));
  // The aliases ID and Valor de Venda are read back by name after the choice, so renaming one here
  // breaks those reads. LIKE '%%' matches any non-null value, and status = 'A' limits which
  // products are listed.
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT idProduto AS ID, nome AS Nome, valVenda AS `Valor de Venda`"),
                                  QStringLiteral("FROM produtos WHERE status = 'A'"),
                                  QStringLiteral("AND (nome LIKE '%%' OR valVenda LIKE '%%')"),
                                  QStringLiteral("ORDER BY idProduto")});
  if (GetConfig(QStringLiteral("InfoGeral"), QStringLiteral("OtimizarListaProdutos"), false, FDQMestre->Connection()).toBool())
    lista.SetEmBranco();
  lista.Open();
  // An accepted but empty list has no current row to read, so it is treated like a cancel.
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  // The id and price are copied out before the lookup dataset is closed, as its fields have no
  // current row afterwards.
  const qint64 id = lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger();
  const Currency preco = lista.zrqAuxiliar->FieldByName(QStringLiteral("Valor de Venda")).AsCurrency();
  lista.zrqAuxiliar->Close();
  // This runs before the duplicate test, so it takes place even when the chosen product turns out
  // to be in the promotion already.
  uCadastroPromocao::GravarPromocaoSemId(*FDQMestre, *fItens);
  // AdicionarPorCodigo reports a duplicate by its result, but on this route the test has to be
  // made separately before AdicionarItem.
  if (uCadastroPromocao::JaAdicionado(*fItens, id)) {
    Mensagem(QStringLiteral("Produto já adicionado."), QStringLiteral("Busca"), MB_ICONINFORMATION);
    return;
  }
  uCadastroPromocao::AdicionarItem(*FDQMestre, *fItens, id, preco);
  fItens->Refresh();
}

// Only picks the group; the adding is left to AdicionarGrupo, which takes plain values and so can
// be called without the dialog.
void TfchPromocao::edtGrupoClick()
{
  TlstAuxiliar lista(this, FDQMestre->Connection(), false);
  lista.setWindowTitle(QStringLiteral("Busca"));
  lista.zrqAuxiliar->SetSQLLines({QStringLiteral("SELECT idgrupoProduto AS ID, descricao AS Descricao FROM grupo_produtos"),
                                  QStringLiteral("WHERE (idgrupoProduto LIKE '%%' OR descricao LIKE '%%')"),
                                  QStringLiteral("ORDER BY idgrupoProduto")});
  lista.Open();
  if (lista.exec() != QDialog::Accepted || lista.zrqAuxiliar->IsEmpty())
    return;
  const int id = int(lista.zrqAuxiliar->FieldByName(QStringLiteral("ID")).AsInteger());
  const QString descricao = lista.zrqAuxiliar->FieldByName(QStringLiteral("Descricao")).AsString();
  lista.zrqAuxiliar->Close();
  AdicionarGrupo(id, descricao);
}

// The description is shown after the products are added, so if the call throws, the box keeps its
// former text.
void TfchPromocao::AdicionarGrupo(int idGrupo, const QString &descricao)
{
  uCadastroPromocao::AdicionarGrupo(*FDQMestre, *fItens, idGrupo);
  edtGrupo->setText(descricao);
}

// Deletes the current row of the grid's dataset at once, without asking. Active() is tested first
// so that IsEmpty() is asked only of an open dataset.
void TfchPromocao::BtnExcluirClick()
{
  if (!fItens->Active() || fItens->IsEmpty()) {
    Mensagem(QStringLiteral("Não existe nenhum produto para ser excluído."), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  fItens->Delete();
}

// Text that cannot be read as a number, including an empty box, becomes zero instead of an error.
// The flag is true only for Aumentar: with Diminuir selected and "10" typed, the call receives
// false and 10.
void TfchPromocao::BtnAplicarClick()
{
  Currency p;
  if (!Currency::TryParse(edtPorcentagem->text().trimmed(), p))
    p = Currency();
  uCadastroPromocao::AplicarAlteracaoRapida(*fItens, rgAlteracao->ItemIndex() == 0, p);
}

void TfchPromocao::SalvarClick()
{
  // The focus leaving the editor writes its text into the field before the checks.
  SetFocusSeguro(BtnOk);
  // The check returns the message to show, and an empty string lets the save go on.
  const QString falta = uCadastroPromocao::VerificarGravacao(*FDQMestre, *fItens);
  if (!falta.isEmpty()) {
    Mensagem(falta, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  // An item row still being edited or inserted is posted before the promotion is saved, or its
  // last changes would still be pending. The state is tested because Post() belongs only to a row
  // in one of these two states.
  if (fItens->State() == TDataSetState::dsEdit || fItens->State() == TDataSetState::dsInsert)
    fItens->Post();
  BtnOkClick();
}
