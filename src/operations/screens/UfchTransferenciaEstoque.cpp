/*
 * Edits one line of a stock transfer in a dialog of its own, without a dataset. The line is held
 * in Linha: Mostrar copies it to the editors, Button1Click replaces its product through the lookup
 * and shows it again, and BtnOkClick reads the typed quantity, checks it and accepts. The caller
 * sets fidEstoque before the lookup is used and reads Linha after the dialog is accepted.
 */
#include "operations/screens/UfchTransferenciaEstoque.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "foundation/DM1.h"
#include "platform/ui/UiAux.h"
#include "stock/Estoque.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// NoFocus keeps Tab from stopping at these display fields, so it moves between the button, the
// quantity and the closing buttons.
QLineEdit *SoLeituraTransf(QWidget *pai, const char *nome)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

} // namespace

TfchTransferenciaEstoque::TfchTransferenciaEstoque(QWidget *parent, const TLinhaTransferenciaEstoque &linha, bool nova)
    : QDialog(parent), Linha(linha), fNova(nova)
{
  setObjectName(QStringLiteral("fchTransferenciaEstoque"));
  setWindowTitle(QStringLiteral("Ficha Transferência de Estoque"));
  auto *form = new QFormLayout(this);
  edtIdProduto = SoLeituraTransf(this, "edtIdProduto");
  Button1 = new QPushButton(QStringLiteral("..."), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  auto *produto = new QHBoxLayout;
  produto->addWidget(edtIdProduto);
  produto->addWidget(Button1);
  form->addRow(QStringLiteral("Produto"), produto);
  edtNome = SoLeituraTransf(this, "edtNome");
  form->addRow(QStringLiteral("Nome"), edtNome);
  edtEstoqueOrigem = SoLeituraTransf(this, "edtEstoqueOrigem");
  form->addRow(QStringLiteral("Estoq. Origem"), edtEstoqueOrigem);
  edtValCompra = SoLeituraTransf(this, "edtValCompra");
  form->addRow(QStringLiteral("Val. Compra"), edtValCompra);
  edtUnd = SoLeituraTransf(this, "edtUnd");
  form->addRow(QStringLiteral("UND"), edtUnd);
  edtValVenda = SoLeituraTransf(this, "edtValVenda");
  form->addRow(QStringLiteral("Val. Venda"), edtValVenda);
  DBEditEx5 = new QLineEdit(this);
  DBEditEx5->setObjectName(QStringLiteral("DBEditEx5"));
  DBEditEx5->installEventFilter(this);
  form->addRow(QStringLiteral("Qtde. Transferência"), DBEditEx5);
  BtnOk = new QPushButton(QStringLiteral("Salvar"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  // In a QDialog, Enter can press an auto-default button; with this off, Enter in the quantity
  // neither saves nor, for the button below, cancels.
  BtnOk->setAutoDefault(false);
  BtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setAutoDefault(false);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  form->addRow(botoes);
  connect(Button1, &QPushButton::clicked, this, [this] {
    // Button1Click throws on failure, and an exception must not leave a Qt slot, so it is reported
    // here.
    try {
      Button1Click();
    } catch (const std::exception &e) {
      vzui::FalhaNaTela(this, QStringLiteral("TfchTransferenciaEstoque.Button1Click"), e);
    }
  });
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  Mostrar();
}

void TfchTransferenciaEstoque::Mostrar()
{
  // A code of 0 means no product yet and is shown as an empty field.
  edtIdProduto->setText(Linha.idProduto ? QString::number(Linha.idProduto) : QString());
  edtNome->setText(Linha.nome);
  edtEstoqueOrigem->setText(FormatarValor(Linha.estoqueOrigem, ffNumber, 3));
  edtValCompra->setText(FormatarValor(Linha.valCompra, ffNumber, 2));
  edtUnd->setText(Linha.un);
  edtValVenda->setText(FormatarValor(Linha.valVenda, ffNumber, 2));
  DBEditEx5->setText(ValorTexto(Linha.qtde));
}

void TfchTransferenciaEstoque::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // A new line starts at the product button, an existing one at the quantity. With foco as the
  // timer's context, the call is dropped if the widget is gone by then.
  QWidget *foco = fNova ? static_cast<QWidget *>(Button1) : DBEditEx5;
  QTimer::singleShot(0, foco, [foco] { foco->setFocus(); });
}

bool TfchTransferenciaEstoque::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == DBEditEx5 && evento->type() == QEvent::KeyPress) {
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const QString t = tecla->text();
    // Digits and the decimal comma pass. Keys without printable text pass too, such as Backspace
    // and the arrows, or the field could not be corrected.
    if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit() && t.at(0) != u',')
      return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfchTransferenciaEstoque::Button1Click()
{
  try {
    uEstoque::TEstoque *est = uEstoque::TEstoque::GetInstance(this, TDM1::Instancia()->FDConnection());
    // GetInstance hands out the object, so its options are set before each lookup rather than
    // trusted to be as this dialog needs them. The stock place comes from fidEstoque, which is 0
    // until the caller sets it.
    est->IdTabelaEstoque = fidEstoque;
    est->IdTabelaPreco = 0;
    est->ExibirFracionados = true;
    est->ExibirRestaurante = true;
    std::unique_ptr<uDtoProduto::TProdutoDto> p = est->GetSaida(QString());
    // No product chosen leaves Linha and the editors as they were.
    if (!p || p->ID() == 0)
      return;
    Linha.idProduto = p->ID();
    Linha.nome = p->nome();
    Linha.valCompra = p->valorCompra();
    Linha.un = p->un();
    const auto *preco = p->GetValorVenda(Currency());
    // A product without a sale price is taken at zero.
    Linha.valVenda = preco ? preco->Valor() : Currency();
    Linha.estoqueOrigem = p->Estoque();
    Linha.qtde = Currency::FromInt(1);
    Mostrar();
    DBEditEx5->setFocus();
    DBEditEx5->selectAll();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("Erro ao Selecionar Produto.") + u'\r' + ExceptionMessage(e));
  }
}

void TfchTransferenciaEstoque::BtnOkClick()
{
  // Works on a copy, so a refused quantity leaves Linha unchanged. With an origin stock of 10, a
  // typed 12 brings the message and the dialog stays open with the old line.
  TLinhaTransferenciaEstoque l = Linha;
  l.qtde = TextoParaValor(DBEditEx5->text());
  // A quantity of zero is not saved and the dialog stays open without a message.
  if (l.qtde.IsZero())
    return;
  if (!QuantidadeTransferivel(l)) {
    Mensagem(QStringLiteral("O estoque Transferido não pode ultrapassar o Estoque de Origem"), windowTitle(), MB_ICONERROR);
    return;
  }
  Linha = l;
  accept();
}
