/*
 * Shows the amounts held in fCalculo and feeds what the user types back into it; no total is
 * worked out here. The caller sets the order's amounts before showing, because showEvent starts
 * the calculation and fills the boxes from it. After that, surcharges and discounts enter through
 * AjusteSaiu when a box is left, and the paid value enters through eventFilter on each key.
 * Mostrar redraws the boxes from the calculation. BtnOkClick takes the paid value once more and
 * closes only if Lancar agrees.
 */
#include "qmc/screens/UfrmPagamento.h"

#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "qmc/screens/EditVendaQmc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using pagamentoqmc::TCampoAjuste;
using pagamentoqmc::TextoFixo;

namespace {

// Builds a display box: read-only and without focus, so that Tab skips it.
TEditEx *CaixaLeituraPagamento(QWidget *pai, const QString &nome)
{
  auto *e = new TEditEx(pai);
  e->setObjectName(nome);
  e->SetReadOnlyEx(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  return e;
}

TEditFiltroQmc *CaixaValorPagamento(QWidget *pai, const QString &nome)
{
  auto *e = new TEditFiltroQmc(pai);
  e->setObjectName(nome);
  e->Filtro = CaractereValorQmc;
  e->setAlignment(Qt::AlignRight);
  return e;
}

} // namespace

TfrmPagamento::TfrmPagamento(QWidget *parent, const QSqlDatabase &conexao)
    : QDialog(parent), fCalculo(std::make_unique<pagamentoqmc::TCalculoPagamento>(conexao, u"Finalização"_s))
{
  setObjectName(u"frmPagamento"_s);
  setWindowTitle(u"Finalização"_s);
  edtSubTotal = CaixaLeituraPagamento(this, u"edtSubTotal"_s);
  edtTaxaEntrega = CaixaLeituraPagamento(this, u"edtTaxaEntrega"_s);
  panelDesconto = new QGroupBox(this);
  panelDesconto->setObjectName(u"panelDesconto"_s);
  edtpAcrescimo = CaixaValorPagamento(panelDesconto, u"edtpAcrescimo"_s);
  edtvAcrescimo = CaixaValorPagamento(panelDesconto, u"edtvAcrescimo"_s);
  edtpDesconto = CaixaValorPagamento(panelDesconto, u"edtpDesconto"_s);
  edtvDesconto = CaixaValorPagamento(panelDesconto, u"edtvDesconto"_s);
  auto *grade = new QGridLayout(panelDesconto);
  grade->addWidget(new QLabel(u"Percentual (%)"_s, panelDesconto), 0, 1);
  grade->addWidget(new QLabel(u"Valor($)"_s, panelDesconto), 0, 2);
  grade->addWidget(new QLabel(u"Acréscimo"_s, panelDesconto), 1, 0);
  grade->addWidget(edtpAcrescimo, 1, 1);
  grade->addWidget(edtvAcrescimo, 1, 2);
  grade->addWidget(new QLabel(u"Desconto"_s, panelDesconto), 2, 0);
  grade->addWidget(edtpDesconto, 2, 1);
  grade->addWidget(edtvDesconto, 2, 2);
  edtTotalParcial = CaixaLeituraPagamento(this, u"edtTotalParcial"_s);
  edtValorPago = CaixaValorPagamento(this, u"edtValorPago"_s);
  edtTotalGeral = CaixaLeituraPagamento(this, u"edtTotalGeral"_s);
  edtTroco = CaixaLeituraPagamento(this, u"edtTroco"_s);
  cbTipoPagamento = new QComboBox(this);
  cbTipoPagamento->setObjectName(u"cbTipoPagamento"_s);
  cbTipoPagamento->setEditable(false);
  cbTipoPagamento->installEventFilter(this);
  BtnOk = new QPushButton(u"Lançar"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnOk->setToolTip(u"Salvar e Sair"_s);
  // Without this QDialog could turn Return into a click on a button; eventFilter decides what
  // Return does in each box.
  BtnOk->setAutoDefault(false);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  BtnCancel->setToolTip(u"Cancelar e Sair"_s);
  BtnCancel->setAutoDefault(false);

  auto *form = new QFormLayout;
  form->addRow(u"SubTotal"_s, edtSubTotal);
  form->addRow(u"Taxa de Entrega"_s, edtTaxaEntrega);
  auto *form2 = new QFormLayout;
  form2->addRow(u"Total Parcial"_s, edtTotalParcial);
  form2->addRow(u"Forma de Pagamento"_s, cbTipoPagamento);
  form2->addRow(u"Valor Pago"_s, edtValorPago);
  form2->addRow(u"Total Geral"_s, edtTotalGeral);
  form2->addRow(u"Troco"_s, edtTroco);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  auto *l = new QVBoxLayout(this);
  l->addLayout(form);
  l->addWidget(panelDesconto);
  l->addLayout(form2);
  l->addLayout(botoes);

  // The filter gives these boxes their handling of Return, and edtValorPago its recalculation
  // while typing.
  for (TEditFiltroQmc *e : {edtpAcrescimo, edtvAcrescimo, edtpDesconto, edtvDesconto, edtValorPago})
    e->installEventFilter(this);
  connect(edtpAcrescimo, &QLineEdit::editingFinished, this, [this] { AjusteSaiu(TCampoAjuste::pAcrescimo, edtpAcrescimo); });
  connect(edtvAcrescimo, &QLineEdit::editingFinished, this, [this] { AjusteSaiu(TCampoAjuste::vAcrescimo, edtvAcrescimo); });
  connect(edtpDesconto, &QLineEdit::editingFinished, this, [this] { AjusteSaiu(TCampoAjuste::pDesconto, edtpDesconto); });
  connect(edtvDesconto, &QLineEdit::editingFinished, this, [this] { AjusteSaiu(TCampoAjuste::vDesconto, edtvDesconto); });
  // The signal also fires when code changes the index, which is why the places that fill or preset
  // the combo block it.
  connect(cbTipoPagamento, &QComboBox::currentIndexChanged, this, [this](int i) {
    fCalculo->EscolherTipo(i);
    Mostrar();
  });
  connect(BtnOk, &QPushButton::clicked, this, &TfrmPagamento::BtnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // A failed load is reported but does not stop the dialog from being built; the combo then gets
  // whatever Tipos holds.
  try {
    fCalculo->CarregarTipos();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONINFORMATION);
  }
  // The first item added to an empty combo moves its index from -1 to 0; unblocked, that would
  // call EscolherTipo before the caller has set any amount.
  const QSignalBlocker b(cbTipoPagamento);
  cbTipoPagamento->addItems(fCalculo->Tipos());
}

TfrmPagamento::~TfrmPagamento() = default;

void TfrmPagamento::showEvent(QShowEvent *e)
{
  // The calculation is started first, since the boxes below are filled from it.
  fCalculo->Iniciar();
  edtSubTotal->setText(TextoFixo(fCalculo->SubTotal));
  edtTaxaEntrega->setText(TextoFixo(fCalculo->TaxaEntrega));
  panelDesconto->setVisible(fCalculo->Delivery);
  {
    // Presetting the first type must not run EscolherTipo; with no types the index is -1. The
    // redraw follows explicitly below.
    const QSignalBlocker b(cbTipoPagamento);
    cbTipoPagamento->setCurrentIndex(fCalculo->Tipos().isEmpty() ? -1 : 0);
  }
  Mostrar();
  cbTipoPagamento->setFocus();
  QDialog::showEvent(e);
}

// Copies the state of the calculation into the boxes. It can be called from AjusteSaiu without
// looping, because setText does not emit editingFinished.
void TfrmPagamento::Mostrar()
{
  const pagamentoqmc::TCalculoPagamento &c = *fCalculo;
  edtpAcrescimo->setText(c.Ajustes.pAcrescimo);
  edtvAcrescimo->setText(c.Ajustes.vAcrescimo);
  edtpDesconto->setText(c.Ajustes.pDesconto);
  edtvDesconto->setText(c.Ajustes.vDesconto);
  edtValorPago->SetReadOnlyEx(!c.ValorPagoEditavel());
  edtValorPago->setFocusPolicy(c.ValorPagoEditavel() ? Qt::StrongFocus : Qt::NoFocus);
  // Writing the same text again would still throw the cursor to the end of the box, so equal text
  // is left alone.
  if (edtValorPago->text() != c.ValorPagoTexto)
    edtValorPago->setText(c.ValorPagoTexto);
  edtTotalParcial->setText(TextoFixo(c.TotalParcial()));
  edtTotalGeral->setText(TextoFixo(c.Total()));
  edtTroco->setText(TextoFixo(c.Troco()));
  QPalette p = edtTroco->palette();
  // Only a negative change is red; exactly zero is blue.
  p.setColor(QPalette::Text, c.Troco() < Currency() ? Qt::red : Qt::blue);
  edtTroco->setPalette(p);
}

// Takes over one surcharge or discount box when it is left, lets the calculation react to that
// field and redraws everything, so that values depending on it follow.
void TfrmPagamento::AjusteSaiu(TCampoAjuste campo, TEditFiltroQmc *caixa)
{
  // This is a reference into the calculation, so the assignment below already stores the text that
  // AjusteAlterado is to work on.
  QString &texto = fCalculo->Ajustes.Campo(campo);
  // Unchanged text ends here. That absorbs the second signal when Return emits editingFinished and
  // the box then loses the focus as well.
  if (caixa->text() == texto)
    return;
  texto = caixa->text();
  try {
    fCalculo->AjusteAlterado(campo);
  } catch (const std::exception &e) {
    // After an error the boxes are not redrawn, so the user still sees the text just typed.
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  Mostrar();
}

bool TfrmPagamento::eventFilter(QObject *o, QEvent *e)
{
  // The release is used because by then the box has taken in the character; on the press text()
  // would still be one key behind. Only the change is refreshed, so the box being typed in is not
  // rewritten.
  if (o == edtValorPago && e->type() == QEvent::KeyRelease) {
    fCalculo->ValorPagoTexto = edtValorPago->text();
    fCalculo->ValorPagoDigitado();
    edtTroco->setText(TextoFixo(fCalculo->Troco()));
    QPalette p = edtTroco->palette();
    p.setColor(QPalette::Text, fCalculo->Troco() < Currency() ? Qt::red : Qt::blue);
    edtTroco->setPalette(p);
  }
  if (e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent *>(e)->key();
    // From the payment type, Return leads to the paid value, or straight to the button when that
    // value is fixed by the type. From the other filtered boxes it confirms.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      if (o == cbTipoPagamento) {
        if (fCalculo->ValorPagoEditavel())
          edtValorPago->setFocus();
        else
          BtnOk->setFocus();
      } else {
        // Leave the box first so that its value counts.
        if (auto *caixa = qobject_cast<QLineEdit *>(o))
          emit caixa->editingFinished();
        // click() does not move the focus, so without the signal above a percentage just typed
        // would not have reached AjusteSaiu when BtnOkClick runs.
        BtnOk->click();
      }
      // Consuming the key keeps the box and the dialog from reacting to the same Return again.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmPagamento::BtnOkClick()
{
  // Read again here because text can change without a key release, for instance when pasted with
  // the mouse. A read-only box is not treated as typed input.
  fCalculo->ValorPagoTexto = edtValorPago->text();
  if (!edtValorPago->isReadOnly())
    fCalculo->ValorPagoDigitado();
  if (fCalculo->Lancar())
    accept();
}
