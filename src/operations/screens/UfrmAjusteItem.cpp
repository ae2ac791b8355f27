/*
 * Edits one stock line in a modal dialog, as a count or as a loss depending on the kind given to
 * Execute. The caller fills it through the setters, runs Execute and, once that is accepted, takes
 * the result from Linha. Each setter writes a field and its control together, while text typed by
 * the operator reaches the fields when BtnOkClick runs. Produto holds the product picked or loaded
 * again, and SetQuantidade measures the difference against its stock.
 */
#include "operations/screens/UfrmAjusteItem.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/ItensCodigo.h"
#include "core/Numeros.h"
#include "foundation/ConsultaSQL.h"
#include "foundation/DM1.h"
#include "platform/db/Transacao.h"
#include "platform/ui/UiAux.h"
#include "stock/Estoque.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Sets the same options before either lookup, so picking a product and reloading an edited line
// work under the same rules; only the place differs. Needs a live TDM1 instance.
uEstoque::TEstoque &ConsultaAjusteItem(QObject *dono, int idEstoque)
{
  uEstoque::TEstoque *est = uEstoque::TEstoque::GetInstance(dono, TDM1::Instancia()->FDConnection());
  est->SetManufatura(uEstoque::tmTodos);
  est->ExibirFracionados = true;
  est->ExibirRestaurante = true;
  est->IdTabelaEstoque = idEstoque;
  est->IdTabelaPreco = 0;
  return *est;
}

} // namespace

TfrmAjusteItem::TfrmAjusteItem(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmAjusteItem"));
  setWindowTitle(QStringLiteral("Item do ajuste"));
  auto *form = new QFormLayout(this);
  cbEstoqueOrigem = new TComboBoxEx2(this);
  cbEstoqueOrigem->setObjectName(QStringLiteral("cbEstoqueOrigem"));
  cbEstoqueOrigem->SetAutoDrop(false);
  QSqlDatabase &con = TDM1::Instancia()->FDConnection();
  cbEstoqueOrigem->SetItems(GetListaSQL(con, QStringLiteral("SELECT idEstoque, descricao FROM estoque WHERE status = 'A' "
                                                            "ORDER BY idEstoque"),
                                        QStringLiteral("descricao"), QString(), QStringLiteral("idEstoque")));
  EncerrarLeitura(con);
  // Preselects the first active place; with none the index is -1, which both button handlers
  // refuse.
  cbEstoqueOrigem->SetItemIndex(cbEstoqueOrigem->count() > 0 ? 0 : -1);
  form->addRow(QStringLiteral("Estoque"), cbEstoqueOrigem);
  edtId = new QLineEdit(this);
  edtId->setObjectName(QStringLiteral("edtId"));
  edtId->setReadOnly(true);
  edtId->setMaximumWidth(90);
  edtProduto = new QLineEdit(this);
  edtProduto->setObjectName(QStringLiteral("edtProduto"));
  edtProduto->setReadOnly(true);
  btnProduto = new QPushButton(QStringLiteral(". . ."), this);
  btnProduto->setObjectName(QStringLiteral("btnProduto"));
  // Without auto-default, Enter goes to the default button BtnOk instead of opening the product
  // search.
  btnProduto->setAutoDefault(false);
  auto *produto = new QHBoxLayout;
  produto->addWidget(edtId);
  produto->addWidget(edtProduto, 1);
  produto->addWidget(btnProduto);
  form->addRow(QStringLiteral("Produto"), produto);
  edtQuantidade = new QLineEdit(this);
  edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
  edtQuantidade->setMaxLength(10);
  edtQuantidade->installEventFilter(this);
  form->addRow(QStringLiteral("Quantidade"), edtQuantidade);
  edtValCompra = new QLineEdit(this);
  edtValCompra->setObjectName(QStringLiteral("edtValCompra"));
  edtValCompra->setMaxLength(10);
  edtValCompra->installEventFilter(this);
  form->addRow(QStringLiteral("Valor de Compra"), edtValCompra);
  lblMotivo = new QLabel(QStringLiteral("Motivo"), this);
  mmMotivo = new QPlainTextEdit(this);
  mmMotivo->setObjectName(QStringLiteral("mmMotivo"));
  mmMotivo->setMaximumHeight(80);
  form->addRow(lblMotivo, mmMotivo);
  BtnOk = new QPushButton(QStringLiteral("Salvar"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setAutoDefault(false);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  form->addRow(botoes);
  // Shows a zero value from the start; saving stays refused until it is above zero.
  SetValCompra(Currency());
  // The handlers catch here because an exception must not travel through Qt's signal delivery.
  connect(btnProduto, &QPushButton::clicked, this, [this] {
    try {
      btnProdutoClick();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TfrmAjusteItem.btnProdutoClick"), e);
    }
  });
  connect(BtnOk, &QPushButton::clicked, this, [this] {
    try {
      BtnOkClick();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TfrmAjusteItem.BtnOkClick"), e);
    }
  });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares TProdutoDto, and the unique_ptr needs the
// complete type to delete it.
TfrmAjusteItem::~TfrmAjusteItem() = default;

void TfrmAjusteItem::SetId(qint64 v)
{
  fId = v;
  edtId->setText(v ? QString::number(v) : QString());
}

// Cuts the name to 45 characters, so the field and the line returned by Linha hold the short form.
void TfrmAjusteItem::SetNome(const QString &v)
{
  fNome = v.left(45);
  edtProduto->setText(fNome);
}

void TfrmAjusteItem::SetQuantidade(Currency v)
{
  // An edited line loads its product again, at the line's own place: the difference is counted
  // against the stock of the place the line moves.
  if (fId > 0 && !fNome.isEmpty() && !Produto)
    Produto = ConsultaAjusteItem(this, fIdEstoque).GetSaida(QString::number(fId));
  // Rounds first, so the difference is taken from the quantity that is kept. A count of 10 against
  // a stock of 12.5 gives -2.5; without a product the stock counts as zero and the difference is
  // the whole quantity.
  fQuantidade = ArredondarQuantidade(v);
  fAjuste = fQuantidade - (Produto ? Produto->Estoque() : Currency());
  edtQuantidade->setText(ValorTexto(fQuantidade));
}

void TfrmAjusteItem::SetMotivo(const QString &v)
{
  fMotivo = v;
  mmMotivo->setPlainText(v);
}

// Call it before SetQuantidade, which may load the product at fIdEstoque.
void TfrmAjusteItem::SetIdEstoque(int v)
{
  fIdEstoque = v;
  cbEstoqueOrigem->SetItemIndex(IndexOfCodigo(cbEstoqueOrigem->Items(), QString::number(v), -1));
}

void TfrmAjusteItem::SetValCompra(Currency v)
{
  fValCompra = v;
  edtValCompra->setText(FormatarValor(v, ffFixed, 3));
}

// Stores the kind before exec because both button handlers choose their rules by fTipo. The reason
// is shown for losses only; for a count it is cleared, so BtnOkClick stores an empty one.
int TfrmAjusteItem::Execute(TTipoItem tipo)
{
  fTipo = tipo;
  const bool avaria = tipo == TTipoItem::ttAvaria;
  lblMotivo->setVisible(avaria);
  mmMotivo->setVisible(avaria);
  if (!avaria)
    mmMotivo->clear();
  adjustSize();
  return exec();
}

// Copies the fields, not the controls: text typed since the last setter call is not included until
// BtnOkClick has run.
TLinhaAjuste TfrmAjusteItem::Linha() const
{
  TLinhaAjuste l;
  l.id = fId;
  l.produto = fNome;
  l.quantidade = fQuantidade;
  l.ajuste = fAjuste;
  l.valCompra = fValCompra;
  l.idEstoque = fIdEstoque;
  l.motivo = fMotivo;
  return l;
}

// Swallows printable keys other than digits and the comma, so a minus sign or a point cannot be
// typed. Keys with no text or a control character, such as arrows and Backspace, pass.
bool TfrmAjusteItem::eventFilter(QObject *objeto, QEvent *evento)
{
  if ((objeto == edtQuantidade || objeto == edtValCompra) && evento->type() == QEvent::KeyPress) {
    const QString t = static_cast<QKeyEvent *>(evento)->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit() && t.at(0) != u',')
      return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmAjusteItem::btnProdutoClick()
{
  if (cbEstoqueOrigem->ItemIndex() < 0) {
    Mensagem(QStringLiteral("O Estoque de Origem não foi definido."), windowTitle(), MB_ICONERROR);
    return;
  }
  std::unique_ptr<uDtoProduto::TProdutoDto> p =
      ConsultaAjusteItem(this, GetCodigo(cbEstoqueOrigem->currentText()).toInt()).GetEntrada(QString());
  // Nothing picked: the product already in the dialog stays.
  if (!p || p->ID() == 0)
    return;
  // Ownership moves before the setters run, so p is empty from here on; SetQuantidade then finds
  // Produto set and does not load it again.
  Produto = std::move(p);
  SetId(Produto->ID());
  SetNome(Produto->nome());
  // A loss is valued at the acquisition value when there is one, otherwise at the purchase value:
  // 0 and 4.50 give 4.50.
  if (fTipo == TTipoItem::ttAvaria && Produto->valorAquisicao() > Currency())
    SetValCompra(Produto->valorAquisicao());
  else
    SetValCompra(Produto->valorCompra());
  edtQuantidade->setFocus();
}

// Stores and checks the input step by step. A refusal returns with the dialog still open, even
// though some fields already hold the new input; only accept ends it as saved.
void TfrmAjusteItem::BtnOkClick()
{
  if (cbEstoqueOrigem->ItemIndex() < 0) {
    Mensagem(QStringLiteral("O Estoque de Origem não foi definido."), windowTitle(), MB_ICONERROR);
    return;
  }
  if (fId == 0) {
    Mensagem(QStringLiteral("Selecione um item."), windowTitle(), MB_ICONINFORMATION);
    btnProduto->setFocus();
    return;
  }
  SetIdEstoque(GetCodigo(cbEstoqueOrigem->currentText()).toInt());
  SetQuantidade(TextoParaValor(edtQuantidade->text()));
  SetMotivo(mmMotivo->toPlainText());
  const bool avaria = fTipo == TTipoItem::ttAvaria;
  // A count may be zero, meaning nothing is left: stock 3 counted as 0 gives a difference of -3. A
  // loss of zero is refused.
  if (avaria ? fQuantidade <= Currency() : fQuantidade < Currency()) {
    Mensagem(avaria ? QStringLiteral("A quantidade atual deve ser maior a ZERO.")
                    : QStringLiteral("A quantidade atual deve ser maior ou igual a ZERO."),
             windowTitle(), MB_ICONINFORMATION);
    edtQuantidade->setFocus();
    return;
  }
  // Trimming serves the check only; the reason is stored as typed.
  if (avaria && fMotivo.trimmed().isEmpty()) {
    Mensagem(QStringLiteral("Digite o Motivo da Perda ou Dano."), windowTitle(), MB_ICONINFORMATION);
    if (mmMotivo->isVisible())
      mmMotivo->setFocus();
    return;
  }
  // Checked in a local first, so a refused value leaves fValCompra and the typed text as they
  // were.
  const Currency valor = TextoParaValor(edtValCompra->text());
  if (valor <= Currency()) {
    Mensagem(QStringLiteral("O valor de compra não pode ser menor ou igual a zero."), windowTitle(), MB_ICONINFORMATION);
    edtValCompra->setFocus();
    return;
  }
  SetValCompra(valor);
  accept();
}
