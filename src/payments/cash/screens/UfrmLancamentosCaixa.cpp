/*
 * Runs three dialogs that post cash movements: a withdrawal, a supply and an expense. Each one
 * holds a form model; the first show opens the model and copies its lists and starting values into
 * the widgets, and OK hands the typed values and combo positions back to it. The model decides: on
 * success the dialog closes, otherwise it stays open and the focus goes to the field the model
 * names. Combo positions have a meaning for the model only because the items are added in the
 * order it gave them.
 */
#include "payments/cash/screens/UfrmLancamentosCaixa.h"

#include "finance/Financeiro.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Numeros.h"
#include "payments/ControleCaixa.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every handler of the posting screens ends here on an error: message and error log.
void ErroTelaLancamento(QWidget *tela, const std::exception &e)
{
  // The text is extracted once, so the log and the message say the same; the window title tells
  // the operator which screen failed.
  const QString texto = ExceptionMessage(e);
  GravarLogErro(texto, false);
  MensagemDoLog(texto, tela->windowTitle(), MB_ICONERROR);
}

// Buttons in a QDialog are auto-default, so one that has the focus would take Enter for itself.
// Switching that off leaves Enter to the button each constructor marks as default, even while
// another button has the focus.
QPushButton *BotaoLancamento(QWidget *pai, const QString &nome, const QString &texto)
{
  auto *b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  return b;
}

// Creates a child of the window, which Qt deletes with it, and gives it the object name by which
// it can be found from outside.
template <class T>
T *Controle(QWidget *pai, const QString &nome)
{
  auto *c = new T(pai);
  c->setObjectName(nome);
  return c;
}

// Turns the model's focus value into a widget. The last two parameters default to null because the
// withdrawal and supply windows have no such fields; a value without a widget leaves the focus
// where it is.
void FocarLancamento(TFocoLancamento foco, QWidget *valor, QWidget *tipo, QWidget *descricao = nullptr,
                     QWidget *conta = nullptr)
{
  QWidget *alvo = foco == TFocoLancamento::Valor       ? valor
                  : foco == TFocoLancamento::Tipo      ? tipo
                  : foco == TFocoLancamento::Descricao ? descricao
                  : foco == TFocoLancamento::Conta     ? conta
                                                       : nullptr;
  if (alvo)
    alvo->setFocus();
}

// The withdrawal and supply windows: their three fields over the two buttons.
void DisporLancamentoCaixa(QDialog *janela, const QList<QPair<QString, QWidget *>> &campos, QPushButton *ok,
                           QPushButton *cancelar)
{
  // The rows appear in the order of the list, and addRow makes the label of each. Both inner
  // layouts are handed to the window's vertical layout, which owns them from then on.
  auto *form = new QFormLayout;
  for (const auto &[rotulo, campo] : campos)
    form->addRow(rotulo, campo);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  auto *l = new QVBoxLayout(janela);
  l->addLayout(form);
  l->addLayout(botoes);
}

} // namespace

// ---- TfrmSangria

TfrmSangria::TfrmSangria(TControleCaixa &controle, int caixaEstacao, int operadorLogado, QWidget *parent)
    : QDialog(parent), fForm(controle, caixaEstacao, operadorLogado)
{
  setObjectName(u"frmSangria"_s);
  setWindowTitle(u"Sangria"_s);
  cbOperador = Controle<QComboBox>(this, u"cbOperador"_s);
  cbTipoSangria = Controle<QComboBox>(this, u"cbTipoSangria"_s);
  edtValor = Controle<QLineEdit>(this, u"edtValor"_s);
  edtValor->setAlignment(Qt::AlignRight);
  BtnOk = BotaoLancamento(this, u"BtnOk"_s, u"OK"_s);
  BtnCancelar = BotaoLancamento(this, u"BtnCancelar"_s, u"Cancelar"_s);
  DisporLancamentoCaixa(this, {{u"Operador"_s, cbOperador}, {u"Forma da Sangria"_s, cbTipoSangria},
                               {u"Valor da Sangria"_s, edtValor}}, BtnOk, BtnCancelar);
  BtnOk->setDefault(true);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmSangria::BtnOkClick);
  // Esc and the window's close button also end in reject(), which this class overrides, so each
  // way of cancelling returns 2 and not QDialog's usual 0.
  connect(BtnCancelar, &QPushButton::clicked, this, &TfrmSangria::reject);
  connect(cbTipoSangria, &QComboBox::currentIndexChanged, this, &TfrmSangria::TipoAlterado);
}

void TfrmSangria::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // A dialog gets a show event each time it appears; the flag limits the loading to the first. It
  // is set before Abrir(), so a failed opening isn't repeated by a later show.
  if (fAberto)
    return;
  fAberto = true;
  try {
    // The model must be opened first: the lists, the selections and the editable states below are
    // all read from it.
    fForm.Abrir();
    cbOperador->addItems(fForm.Operadores());
    cbOperador->setCurrentIndex(fForm.OperadorSelecionado());
    // Adding items to an empty combo selects the first one and emits currentIndexChanged, which
    // would run TipoAlterado(0) and could replace the model's own selection. The signals stay
    // blocked to the end of this block, so the fields are filled by the direct call below.
    const QSignalBlocker b(cbTipoSangria);
    cbTipoSangria->addItems(fForm.Tipos());
    cbTipoSangria->setCurrentIndex(fForm.TipoSelecionado());
    cbTipoSangria->setEnabled(fForm.TipoEditavel());
    TipoAlterado(fForm.TipoSelecionado());
    if (fForm.FechamentoCaixa())
      BtnOk->setFocus();
    else
      edtValor->setFocus();
  } catch (const std::exception &ex) {
    ErroTelaLancamento(this, ex);
  }
}

// Runs when the operator changes the type and once directly from showEvent. It brings the amount
// field in line with the model, which says both the value and whether it may be typed.
void TfrmSangria::TipoAlterado(int indice)
{
  try {
    // The call from showEvent passes the type the model already has, so there is nothing to
    // select; only a real change reaches the model.
    if (indice != fForm.TipoSelecionado())
      fForm.SelecionarTipo(indice);
    edtValor->setText(FormatarValor(fForm.Valor(), ffFixed, 2));
    edtValor->setReadOnly(!fForm.ValorEditavel());
    if (fForm.ValorEditavel())
      edtValor->selectAll();
  } catch (const std::exception &ex) {
    ErroTelaLancamento(this, ex);
  }
}

void TfrmSangria::BtnOkClick()
{
  try {
    // The whole balance goes as computed, not as its two-decimal text.
    const Currency valor = fForm.ValorEditavel() ? TextoParaValor(edtValor->text()) : fForm.Valor();
    const int r = fForm.Confirmar(valor, cbOperador->currentIndex());
    // Zero means the model didn't accept the posting and the dialog stays open. Any other value
    // becomes the modal result, so the caller can tell a whole withdrawal (14) from a part (1).
    if (r)
      done(r);
    else
      FocarLancamento(fForm.Foco(), edtValor, cbTipoSangria);
  } catch (const std::exception &ex) {
    ErroTelaLancamento(this, ex);
  }
}

// ---- TfrmSuprimento

TfrmSuprimento::TfrmSuprimento(TControleCaixa &controle, int caixaEstacao, int operadorLogado, QWidget *parent)
    : QDialog(parent), fForm(controle, caixaEstacao, operadorLogado)
{
  setObjectName(u"frmSuprimento"_s);
  setWindowTitle(u"Suprimento"_s);
  cbOperador = Controle<QComboBox>(this, u"cbOperador"_s);
  cbTipoSuprimento = Controle<QComboBox>(this, u"cbTipoSuprimento"_s);
  edtValor = Controle<QLineEdit>(this, u"edtValor"_s);
  edtValor->setAlignment(Qt::AlignRight);
  BtnOk = BotaoLancamento(this, u"BtnOk"_s, u"OK"_s);
  BtnCancelar = BotaoLancamento(this, u"BtnCancelar"_s, u"Cancelar"_s);
  DisporLancamentoCaixa(this, {{u"Operador"_s, cbOperador}, {u"Forma do suprimento"_s, cbTipoSuprimento},
                               {u"Valor do Suprimento"_s, edtValor}}, BtnOk, BtnCancelar);
  BtnOk->setDefault(true);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmSuprimento::BtnOkClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &TfrmSuprimento::reject);
}

void TfrmSuprimento::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // A filled operator list serves as the "already loaded" mark. If Abrir() throws, the list is
  // still empty and the next show tries again.
  if (cbOperador->count())
    return;
  try {
    fForm.Abrir();
    cbOperador->addItems(fForm.Operadores());
    cbOperador->setCurrentIndex(fForm.OperadorSelecionado());
    cbTipoSuprimento->addItems(fForm.Tipos());
    // With an empty list the combo stays at -1, and that is the position passed to Confirmar().
    cbTipoSuprimento->setCurrentIndex(0);
    edtValor->setText(fForm.ValorInicial());
    edtValor->setFocus();
    // The suggested amount is selected, so the first key typed replaces it.
    edtValor->selectAll();
  } catch (const std::exception &ex) {
    ErroTelaLancamento(this, ex);
  }
}

void TfrmSuprimento::BtnOkClick()
{
  try {
    // The amount goes as text, so reading and checking it is the model's part. A false result
    // keeps the window and what was typed.
    if (fForm.Confirmar(edtValor->text(), cbOperador->currentIndex(), cbTipoSuprimento->currentIndex()))
      accept();
    else
      FocarLancamento(fForm.Foco(), edtValor, cbTipoSuprimento);
  } catch (const std::exception &ex) {
    ErroTelaLancamento(this, ex);
  }
}

// ---- TfrmLancaDespesa

TfrmLancaDespesa::TfrmLancaDespesa(TControleCaixa &controle, int caixaEstacao, int operadorLogado,
                                   const QString &nomeOperador, QWidget *parent)
    : QDialog(parent), fForm(controle, caixaEstacao, operadorLogado, nomeOperador)
{
  setObjectName(u"frmLancaDespesa"_s);
  setWindowTitle(u"Lançamento de Despesas"_s);
  edtValor = Controle<QLineEdit>(this, u"edtValor"_s);
  edtValor->setAlignment(Qt::AlignRight);
  edtValor->setText(u"0"_s);
  cbTipoDespesa = Controle<QComboBox>(this, u"cbTipoDespesa"_s);
  edtDescricao = Controle<QLineEdit>(this, u"edtDescricao"_s);
  edtDescricao->setMaxLength(100);
  // textEdited comes from typing and not from setText, so the handler doesn't call itself. setText
  // moves the cursor to the end; without restoring it, typing x in the middle of "ABC" would send
  // the next letter to the end of the text.
  connect(edtDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
    const int pos = edtDescricao->cursorPosition();
    edtDescricao->setText(t.toUpper());
    edtDescricao->setCursorPosition(pos);
  });
  edtContaCaixa = Controle<QLineEdit>(this, u"edtContaCaixa"_s);
  // The account can't be typed: it comes from the model's initial value or from the search button.
  edtContaCaixa->setReadOnly(true);
  BtnPesquisar = BotaoLancamento(this, u"BtnPesquisar"_s, u"..."_s);
  BtnOk = BotaoLancamento(this, u"BtnOk"_s, u"OK"_s);
  BtnCancelar = BotaoLancamento(this, u"BtnCancelar"_s, u"Cancelar"_s);
  auto *conta = new QHBoxLayout;
  conta->addWidget(edtContaCaixa);
  conta->addWidget(BtnPesquisar);
  auto *campos = new QFormLayout;
  campos->addRow(u"Valor da Despesa"_s, edtValor);
  campos->addRow(u"Forma da Despesa"_s, cbTipoDespesa);
  campos->addRow(u"Descrição"_s, edtDescricao);
  campos->addRow(u"Conta Caixa"_s, conta);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancelar);
  auto *l = new QVBoxLayout(this);
  l->addLayout(campos);
  l->addLayout(botoes);
  BtnOk->setDefault(true);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmLancaDespesa::BtnOkClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &TfrmLancaDespesa::reject);
  connect(BtnPesquisar, &QPushButton::clicked, this, &TfrmLancaDespesa::BtnPesquisarClick);
}

void TfrmLancaDespesa::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // The filled type list marks the loading as done, so a later show doesn't wipe what the operator
  // typed.
  if (cbTipoDespesa->count())
    return;
  try {
    fForm.Abrir();
    cbTipoDespesa->addItems(fForm.Tipos());
    cbTipoDespesa->setCurrentIndex(0);
    edtContaCaixa->setText(fForm.ContaInicial());
    edtDescricao->clear();
    edtValor->setText(u"0"_s);
    edtDescricao->setFocus();
  } catch (const std::exception &ex) {
    ErroTelaLancamento(this, ex);
  }
}

void TfrmLancaDespesa::BtnPesquisarClick()
{
  try {
    QString escolha;
    PesquisarContaCaixa(u"D"_s, 2, escolha);
    // An empty choice means nothing was picked, and the account already in the field stays.
    if (!escolha.isEmpty())
      edtContaCaixa->setText(escolha);
  } catch (const std::exception &ex) {
    ErroTelaLancamento(this, ex);
  }
}

void TfrmLancaDespesa::BtnOkClick()
{
  try {
    if (fForm.Confirmar(edtValor->text(), cbTipoDespesa->currentIndex(), edtDescricao->text(), edtContaCaixa->text()))
      accept();
    else
      FocarLancamento(fForm.Foco(), edtValor, cbTipoDespesa, edtDescricao, BtnPesquisar);
  } catch (const std::exception &ex) {
    ErroTelaLancamento(this, ex);
  }
}
