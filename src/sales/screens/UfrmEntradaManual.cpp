/*
 * Lets the operator choose a product and type its quantity, price and adjustments, while the model
 * does the arithmetic. Data goes round in a fixed circle: Ler copies the boxes into the model, a
 * model method recalculates, and Mostrar writes the results and the editable states back. The
 * circle runs when a box loses focus, when a radio button changes the calculated field, and on
 * Enter or OK. The dialog ends with 1 for a confirmed line or a kit and with 2 for a cancel.
 */
#include "sales/screens/UfrmEntradaManual.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/Balanca.h"
#include "stock/DtoProduto.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

QLineEdit *CampoManual(QWidget *pai, const QString &nome, bool somenteLeitura)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(somenteLeitura);
  return e;
}

} // namespace

TfrmEntradaManual::TfrmEntradaManual(QWidget *parent) : QDialog(parent)
{
  setObjectName(u"frmEntradaManual"_s);
  setWindowTitle(u"Adição manual"_s);
  // The model receives the window title, so the title is set first. It also has to exist before
  // Mostrar runs at the end of the constructor.
  fModelo = std::make_unique<TEntradaManual>(TConnectionFactory::GetInstance(), windowTitle());
  fModelo->Balanca = TBalancaACBr::GetInstance(false);

  edtCodProd = CampoManual(this, u"edtCodProd"_s, true);
  edtNomeProd = CampoManual(this, u"edtNomeProd"_s, true);
  edtUnidade = CampoManual(this, u"edtUnidade"_s, true);
  btnProduto = new QPushButton(u". . ."_s, this);
  btnProduto->setObjectName(u"btnProduto"_s);
  edtValUn = CampoManual(this, u"edtValUn"_s, true);
  EdtQuantidade = CampoManual(this, u"EdtQuantidade"_s, true);
  edtSubtotal = CampoManual(this, u"edtSubtotal"_s, true);
  edtpAcrescimo = CampoManual(this, u"edtpAcrescimo"_s, true);
  edtvAcrescimo = CampoManual(this, u"edtvAcrescimo"_s, true);
  edtpDesconto = CampoManual(this, u"edtpDesconto"_s, true);
  edtvDesconto = CampoManual(this, u"edtvDesconto"_s, true);
  edtTotal = CampoManual(this, u"edtTotal"_s, true);
  rbValoUnitario = new QRadioButton(u"Valor Und."_s, this);
  rbValoUnitario->setObjectName(u"rbValoUnitario"_s);
  rbQuantidade = new QRadioButton(u"Quantidad."_s, this);
  rbQuantidade->setObjectName(u"rbQuantidade"_s);
  rbSubtotal = new QRadioButton(u"Sub total"_s, this);
  rbSubtotal->setObjectName(u"rbSubtotal"_s);
  rbSubtotal->setChecked(true);
  lblBalanca = new QLabel(this);
  lblBalanca->setObjectName(u"lblBalanca"_s);
  lblBalanca->hide();
  BtnOk = new QPushButton(u"Adicionar"_s, this);
  BtnOk->setObjectName(u"BtnOk"_s);
  BtnOk->setToolTip(u"Salvar e Sair"_s);
  BtnOk->setAutoDefault(false);
  BtnCancel = new QPushButton(u"Cancelar"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  BtnCancel->setToolTip(u"Cancelar e Sair"_s);
  BtnCancel->setAutoDefault(false);

  auto *g = new QGridLayout(this);
  g->addWidget(new QLabel(u"Produto"_s, this), 0, 0);
  g->addWidget(edtCodProd, 0, 1);
  g->addWidget(edtNomeProd, 0, 2, 1, 2);
  g->addWidget(btnProduto, 0, 4);
  g->addWidget(new QLabel(u"Unid."_s, this), 0, 5);
  g->addWidget(edtUnidade, 0, 6);
  g->addWidget(rbValoUnitario, 1, 0);
  g->addWidget(edtValUn, 1, 1);
  g->addWidget(rbQuantidade, 1, 2);
  g->addWidget(EdtQuantidade, 1, 3);
  g->addWidget(rbSubtotal, 1, 4);
  g->addWidget(edtSubtotal, 1, 5, 1, 2);
  g->addWidget(new QLabel(u"Acrésc. (%)"_s, this), 2, 0);
  g->addWidget(edtpAcrescimo, 2, 1);
  g->addWidget(new QLabel(u"Acrésc. ($)"_s, this), 2, 2);
  g->addWidget(edtvAcrescimo, 2, 3);
  g->addWidget(new QLabel(u"Desc. (%)"_s, this), 3, 0);
  g->addWidget(edtpDesconto, 3, 1);
  g->addWidget(new QLabel(u"Desc. ($)"_s, this), 3, 2);
  g->addWidget(edtvDesconto, 3, 3);
  g->addWidget(new QLabel(u"Total"_s, this), 3, 4);
  g->addWidget(edtTotal, 3, 5, 1, 2);
  g->addWidget(lblBalanca, 4, 0, 1, 4);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancel);
  g->addLayout(botoes, 5, 0, 1, 7);

  connect(btnProduto, &QPushButton::clicked, this, &TfrmEntradaManual::btnProdutoClick);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmEntradaManual::BtnOkClick);
  // A cancel ends with 2, not with QDialog::Rejected, which is 0. Callers must compare the result
  // with 1, as testing for non-zero would take a cancel for a confirmation.
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(2); });
  // Ler comes first in these three handlers: Mostrar rewrites the boxes from the model, so text
  // typed but not yet read would be lost.
  connect(rbSubtotal, &QRadioButton::clicked, this, [this] { Ler(); fModelo->SetCalcularCampo(ccSubtotal); Mostrar(); });
  connect(rbQuantidade, &QRadioButton::clicked, this, [this] { Ler(); fModelo->SetCalcularCampo(ccQuantidade); Mostrar(); });
  connect(rbValoUnitario, &QRadioButton::clicked, this, [this] { Ler(); fModelo->SetCalcularCampo(ccValorUnit); Mostrar(); });
  for (QLineEdit *e : {edtValUn, EdtQuantidade, edtSubtotal, edtpAcrescimo, edtvAcrescimo, edtpDesconto, edtvDesconto})
    e->installEventFilter(this);
  Mostrar();
}

TfrmEntradaManual::~TfrmEntradaManual() = default;

// Builds a fresh model on the new connection and carries over the four settings below; a chosen
// product and typed texts are not copied. Call it before a product is picked, and fetch Modelo()
// again afterwards, because the old model is destroyed here.
void TfrmEntradaManual::SetConector(const QSqlDatabase &aConector)
{
  auto novo = std::make_unique<TEntradaManual>(aConector, windowTitle());
  novo->Balanca = fModelo->Balanca;
  novo->TabelaPreco = fModelo->TabelaPreco;
  novo->TipoEmissao = fModelo->TipoEmissao;
  novo->AlterarValor = fModelo->AlterarValor;
  fModelo = std::move(novo);
}

// Takes in the seven boxes the operator can edit. Product, unit and total travel from the model to
// the screen alone.
void TfrmEntradaManual::Ler()
{
  fModelo->ValUn = edtValUn->text();
  fModelo->Quantidade = EdtQuantidade->text();
  fModelo->Subtotal = edtSubtotal->text();
  fModelo->PAcrescimo = edtpAcrescimo->text();
  fModelo->VAcrescimo = edtvAcrescimo->text();
  fModelo->PDesconto = edtpDesconto->text();
  fModelo->VDesconto = edtvDesconto->text();
}

void TfrmEntradaManual::Mostrar()
{
  const TEntradaManual &m = *fModelo;
  edtCodProd->setText(m.CodProd);
  edtNomeProd->setText(m.NomeProd);
  edtUnidade->setText(m.Unidade);
  edtValUn->setText(m.ValUn);
  EdtQuantidade->setText(m.Quantidade);
  edtSubtotal->setText(m.Subtotal);
  edtpAcrescimo->setText(m.PAcrescimo);
  edtvAcrescimo->setText(m.VAcrescimo);
  edtpDesconto->setText(m.PDesconto);
  edtvDesconto->setText(m.VDesconto);
  edtTotal->setText(m.Total);
  lblBalanca->setText(m.TextoBalanca);
  lblBalanca->setVisible(m.BalancaVisivel);
  rbQuantidade->setEnabled(m.QuantidadeHabilitada);
  edtValUn->setReadOnly(!m.ValUnEditavel);
  EdtQuantidade->setReadOnly(!m.QuantidadeEditavel);
  edtSubtotal->setReadOnly(!m.SubtotalEditavel);
  for (QLineEdit *e : {edtpAcrescimo, edtvAcrescimo, edtpDesconto, edtvDesconto})
    e->setReadOnly(!m.AjustesEditaveis);
}

void TfrmEntradaManual::btnProdutoClick()
{
  try {
    // False leaves the screen as it was, with nothing recalculated.
    if (!fModelo->EscolherProduto())
      return;
    if (fModelo->Kit()) {
      done(1); // the caller expands the kit
      return;
    }
    // What the scale writes into the box reaches the model at the next Ler, for example when the
    // box loses focus or on OK.
    if (fModelo->Balanca && fModelo->BalancaVisivel) {
      // Later readings update the quantity and the status.
      fModelo->Balanca->SetEdit(EdtQuantidade);
      fModelo->Balanca->SetLabel(lblBalanca, nullptr);
    }
    Mostrar();
    EdtQuantidade->setFocus();
  } catch (const std::exception &e) {
    Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
}

// Reads and recalculates once more, so Confirmar judges the numbers on the screen. If it returns
// false, the dialog stays open with the entries kept.
void TfrmEntradaManual::BtnOkClick()
{
  Ler();
  fModelo->Recalcular();
  Mostrar();
  if (fModelo->Confirmar())
    done(1);
}

// Runs when an adjustment box is left. Percentage and amount describe the same adjustment, so the
// model is told through `qual` which of them was typed. Unchanged text is skipped, so tabbing
// through a box does not count as typing in it.
void TfrmEntradaManual::Ajuste(QLineEdit *edit, TAjusteManual qual)
{
  if (edit->text() == fTextoAoEntrar)
    return;
  Ler();
  fModelo->AjusteAlterado(qual);
  Mostrar();
}

bool TfrmEntradaManual::eventFilter(QObject *o, QEvent *e)
{
  auto *edit = qobject_cast<QLineEdit *>(o);
  // Kept for Ajuste, which compares it with the text at focus loss.
  if (edit && e->type() == QEvent::FocusIn)
    fTextoAoEntrar = edit->text();
  if (edit && e->type() == QEvent::FocusOut) {
    // The model may throw while recalculating, and Qt does not allow exceptions to pass through
    // its event dispatch, so the message is shown here.
    try {
      if (edit == edtValUn) {
        Ler();
        fModelo->ValorUnitarioAlterado();
        Mostrar();
      } else if (edit == EdtQuantidade || edit == edtSubtotal) {
        Ler();
        fModelo->Recalcular();
        Mostrar();
      } else if (edit == edtpAcrescimo)
        Ajuste(edit, TAjusteManual::pAcrescimo);
      else if (edit == edtvAcrescimo)
        Ajuste(edit, TAjusteManual::vAcrescimo);
      else if (edit == edtpDesconto)
        Ajuste(edit, TAjusteManual::pDesconto);
      else if (edit == edtvDesconto)
        Ajuste(edit, TAjusteManual::vDesconto);
    } catch (const std::exception &ex) {
      Mensagem(ExceptionMessage(ex), windowTitle(), MB_ICONERROR);
    }
  }
  if (edit && e->type() == QEvent::KeyPress) {
    const QString t = static_cast<QKeyEvent *>(e)->text();
    // Backspace, Tab and Enter carry no printable text and pass on untouched.
    if (!t.isEmpty() && t.at(0).isPrint()) {
      const QChar c = t.at(0);
      bool aceito = c.isDigit() || c == u',';
      // Goods sold by the unit take whole quantities: with "UN" the comma is swallowed, so typing
      // 1,5 leaves 15, while another unit such as "KG" accepts 1,5.
      if (edit == EdtQuantidade && c == u',' && fModelo->Produto() && fModelo->Produto()->un() == u"UN")
        aceito = false;
      if (!aceito)
        return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmEntradaManual::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Moving the focus first makes the box being edited run its focus-out handling before the
    // values are read below.
    if (BtnOk->isEnabled())
      BtnOk->setFocus();
    Ler();
    fModelo->Recalcular();
    Mostrar();
    // A total of zero still goes on to BtnOkClick, where Confirmar has the last word; a negative
    // total keeps the dialog open.
    if (fModelo->ValorTotal >= Currency())
      BtnOkClick();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    if (BtnCancel->isEnabled())
      BtnCancel->setFocus();
    // Handled here because QDialog's own Escape would end with 0 instead of the 2 used for a
    // cancel.
    done(2);
    return;
  }
  QDialog::keyPressEvent(e);
}

} // namespace vendas
