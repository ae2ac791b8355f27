/*
 * Collects the payment of a counter sale: amounts per payment form, customer credit, instalments,
 * surcharge, discount and seller. The dialog owns no figures; it passes each edit to the model,
 * which recalculates, and Mostrar then redraws the screen from the model. While Mostrar runs,
 * fMostrando stops the change signals of combo, spin, date and check boxes from writing back.
 * Pagar decides whether the dialog may close as accepted. The card and PIX dialogs are attached
 * separately through InstalarDialogosPagamento, which gives the model callbacks to open them.
 */
#include "sales/screens/UfrmFinalizaVendaBalcao.h"

#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "foundation/screens/UlstAuxiliar.h"
#include "platform/db/DataSet.h"
#include "data/EmpresaAtual.h"
#include "payments/pix/screens/UfrmPix.h"
#include "payments/pos/screens/UfrmPGPos.h"
#include "payments/screens/UfrmPGTef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vendas {

namespace {

// Makes a right-aligned amount box. A `max` of 0 sets no limit; 7 leaves room for "9999,99".
QLineEdit *CaixaValor(QWidget *pai, const QString &nome, int max)
{
  auto *e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setAlignment(Qt::AlignRight);
  if (max > 0)
    e->setMaxLength(max);
  return e;
}

void SomenteLeitura(QLineEdit *e, bool v)
{
  e->setReadOnly(v);
  // The empty style sheet brings back the normal look when the box becomes editable again.
  e->setStyleSheet(v ? u"background: rgb(215, 228, 242)"_s : QString());
}

// Text set without moving the cursor of the box being typed in.
void Texto(QLineEdit *e, const QString &t)
{
  if (e->text() != t)
    e->setText(t);
}

} // namespace

// The model is held by reference and not owned, so it has to outlive the dialog, and the caller
// can still read the outcome from it after closing.
TfrmFinalizaVendaBalcao::TfrmFinalizaVendaBalcao(TPagamentoBalcao &modelo, QWidget *parent)
    : QDialog(parent), fModelo(modelo)
{
  setObjectName(u"frmFinalizaVendaBalcao"_s);
  setWindowTitle(u"Fechar Venda"_s);
  setModal(true);

  PanelValor = new QFrame(this);
  PanelValor->setObjectName(u"PanelValor"_s);
  edtvAcrescimoItens = CaixaValor(PanelValor, u"edtvAcrescimoItens"_s, 7);
  edtvDescontoItens = CaixaValor(PanelValor, u"edtvDescontoItens"_s, 7);
  edtpAcrescimo = CaixaValor(PanelValor, u"edtpAcrescimo"_s, 7);
  edtpDesconto = CaixaValor(PanelValor, u"edtpDesconto"_s, 7);
  edtvAcrescimo = CaixaValor(PanelValor, u"edtvAcrescimo"_s, 7);
  edtvDesconto = CaixaValor(PanelValor, u"edtvDesconto"_s, 7);
  edtvTaxaServico = CaixaValor(PanelValor, u"edtvTaxaServico"_s, 0);
  lTaxaServico = new QLabel(PanelValor);
  lTaxaServico->setObjectName(u"lTaxaServico"_s);
  btnLimparTaxa = new QPushButton(u"X"_s, PanelValor);
  btnLimparTaxa->setObjectName(u"btnLimparTaxa"_s);
  LabelValor = new QLabel(u"0,00"_s, PanelValor);
  LabelValor->setObjectName(u"LabelValor"_s);
  LabelValor->setStyleSheet(u"font-size: 20pt; font-weight: bold;"_s);
  edtVendedor = new QLineEdit(PanelValor);
  edtVendedor->setObjectName(u"edtVendedor"_s);
  // The seller is chosen through the button, never typed, which is why this box has no handler
  // writing to the model.
  SomenteLeitura(edtVendedor, true);
  btnVendedor = new QPushButton(u"..."_s, PanelValor);
  btnVendedor->setObjectName(u"btnVendedor"_s);
  for (QLineEdit *e : {edtvAcrescimoItens, edtvDescontoItens, edtvTaxaServico})
    SomenteLeitura(e, true);
  auto *gv = new QGridLayout(PanelValor);
  gv->addWidget(new QLabel(u"A.D Itens ($)"_s, PanelValor), 0, 1);
  gv->addWidget(new QLabel(u"Percentual (%)"_s, PanelValor), 0, 2);
  gv->addWidget(new QLabel(u"Valor($)"_s, PanelValor), 0, 3);
  gv->addWidget(lTaxaServico, 0, 4);
  gv->addWidget(new QLabel(u"Acréscimo:"_s, PanelValor), 1, 0);
  gv->addWidget(edtvAcrescimoItens, 1, 1);
  gv->addWidget(edtpAcrescimo, 1, 2);
  gv->addWidget(edtvAcrescimo, 1, 3);
  gv->addWidget(edtvTaxaServico, 1, 4);
  gv->addWidget(btnLimparTaxa, 1, 5);
  gv->addWidget(new QLabel(u"Desconto:"_s, PanelValor), 2, 0);
  gv->addWidget(edtvDescontoItens, 2, 1);
  gv->addWidget(edtpDesconto, 2, 2);
  gv->addWidget(edtvDesconto, 2, 3);
  gv->addWidget(LabelValor, 1, 6, 2, 1);
  gv->addWidget(new QLabel(u"Vendedor:"_s, PanelValor), 3, 0);
  gv->addWidget(edtVendedor, 3, 1, 1, 4);
  gv->addWidget(btnVendedor, 3, 5);

  PanelAVista = new QFrame(this);
  PanelAVista->setObjectName(u"PanelAVista"_s);
  auto *ga = new QGridLayout(PanelAVista);
  labelAVista = new QLabel(u"0,00"_s, PanelAVista);
  labelAVista->setObjectName(u"labelAVista"_s);
  ga->addWidget(new QLabel(u"A VISTA:"_s, PanelAVista), 0, 0);
  ga->addWidget(labelAVista, 0, 1, 1, 3);
  // Slots fill five rows and then move to the next pair of columns: n = 7 lands on row 1 + 2 = 3,
  // with its label in column 2 and its box in column 3. The credit line sits on row 6, so more
  // than ten slots would need another layout. keyPressEvent reaches indices 0 to 9 by F1 to F10,
  // so fewer than ten would break it.
  for (int n = 0; n < TPagamentoBalcao::kSlots; ++n) {
    lFormaPag[n] = new QLabel(PanelAVista);
    lFormaPag[n]->setObjectName(u"lFormaPag"_s + QString::number(n + 1));
    edtValRec[n] = CaixaValor(PanelAVista, u"edtValRec"_s + QString::number(n + 1), 7);
    edtValRec[n]->installEventFilter(this);
    ga->addWidget(lFormaPag[n], 1 + n % 5, (n / 5) * 2);
    ga->addWidget(edtValRec[n], 1 + n % 5, (n / 5) * 2 + 1);
  }
  lblMsgCredito = new QLabel(PanelAVista);
  lblMsgCredito->setObjectName(u"lblMsgCredito"_s);
  edtValCredito = CaixaValor(PanelAVista, u"edtValCredito"_s, 0);
  edtValCredito->installEventFilter(this);
  ga->addWidget(lblMsgCredito, 6, 0, 1, 3);
  ga->addWidget(edtValCredito, 6, 3);

  PanelPrazo = new QFrame(this);
  PanelPrazo->setObjectName(u"PanelPrazo"_s);
  auto *gp = new QGridLayout(PanelPrazo);
  LabelAprazo = new QLabel(u"0,00"_s, PanelPrazo);
  LabelAprazo->setObjectName(u"LabelAprazo"_s);
  gp->addWidget(new QLabel(u"A PRAZO:"_s, PanelPrazo), 0, 0);
  gp->addWidget(LabelAprazo, 0, 1);
  const QStringList titulos{u"Tipo Pagamento"_s, u"Qtde. Parc."_s, u"Valor"_s, u"Data Pagamento"_s};
  const QStringList nomes{u"lTipoPagamento"_s, u"lQtdeParc"_s, u"lValor"_s, u"lData"_s};
  // Instalment line k takes two grid rows, captions on 1 + 2k and inputs on 2 + 2k, so k = 2 uses
  // rows 5 and 6. The check box is on row 8, where the inputs of a fourth line would collide with
  // it.
  for (int k = 0; k < TPagamentoBalcao::kParcelas; ++k) {
    const QString s = QString::number(k + 1);
    for (int c = 0; c < 4; ++c) {
      auto *l = new QLabel(titulos.at(c), PanelPrazo);
      l->setObjectName(nomes.at(c) + s);
      gp->addWidget(l, 1 + k * 2, c);
    }
    cbTipoPG[k] = new QComboBox(PanelPrazo);
    cbTipoPG[k]->setObjectName(u"cbTipoPG"_s + s);
    seQtde[k] = new QSpinBox(PanelPrazo);
    seQtde[k]->setObjectName(u"seQtde"_s + s);
    seQtde[k]->setRange(1, 99);
    edtValPrazo[k] = CaixaValor(PanelPrazo, u"edtValPrazo"_s + s, 7);
    edtValPrazo[k]->installEventFilter(this);
    dtpVencimento[k] = new QDateEdit(PanelPrazo);
    dtpVencimento[k]->setObjectName(u"dtpVencimento"_s + s);
    dtpVencimento[k]->setCalendarPopup(true);
    dtpVencimento[k]->setDisplayFormat(u"dd/MM/yyyy"_s);
    gp->addWidget(cbTipoPG[k], 2 + k * 2, 0);
    gp->addWidget(seQtde[k], 2 + k * 2, 1);
    gp->addWidget(edtValPrazo[k], 2 + k * 2, 2);
    gp->addWidget(dtpVencimento[k], 2 + k * 2, 3);
  }
  cbImprimirPromissoria = new QCheckBox(u"Imprimir promissória"_s, PanelPrazo);
  cbImprimirPromissoria->setObjectName(u"cbImprimirPromissoria"_s);
  gp->addWidget(cbImprimirPromissoria, 8, 0, 1, 4);

  edtTotal = CaixaValor(this, u"edtTotal"_s, 0);
  edtTroco = CaixaValor(this, u"edtTroco"_s, 0);
  SomenteLeitura(edtTotal, true);
  SomenteLeitura(edtTroco, true);
  BtnPagar = new QPushButton(u"F12 PAGAR"_s, this);
  BtnPagar->setObjectName(u"BtnPagar"_s);
  BtnPagar->setToolTip(u"Finaliza Cupom"_s);
  BtnCancel = new QPushButton(u"CANCELAR"_s, this);
  BtnCancel->setObjectName(u"BtnCancel"_s);
  BtnCancel->setToolTip(u"Cancela cupom"_s);
  // Enter is decided in keyPressEvent, so none of these buttons may become the dialog's automatic
  // default.
  for (QPushButton *b : {BtnPagar, BtnCancel, btnLimparTaxa, btnVendedor})
    b->setAutoDefault(false);
  auto *barra = new QHBoxLayout;
  barra->addWidget(new QLabel(u"TOTAL:"_s, this));
  barra->addWidget(edtTotal);
  barra->addWidget(new QLabel(u"TROCO:"_s, this));
  barra->addWidget(edtTroco);
  barra->addStretch();
  barra->addWidget(BtnPagar);
  barra->addWidget(BtnCancel);
  auto *raiz = new QVBoxLayout(this);
  raiz->addWidget(PanelValor);
  raiz->addWidget(PanelAVista);
  raiz->addWidget(PanelPrazo);
  raiz->addLayout(barra);

  // Edits reach the model; the model's texts come back.
  for (int n = 0; n < TPagamentoBalcao::kSlots; ++n)
    connect(edtValRec[n], &QLineEdit::textEdited, this, [this, n](const QString &t) {
      fModelo.ValRec[n] = t;
      if (n == 0)
        fModelo.ValRec1Digitado();
      else
        fModelo.ValRecAlterado(n);
      Mostrar();
    });
  connect(edtValCredito, &QLineEdit::textEdited, this, [this](const QString &t) {
    fModelo.ValCredito = t;
    // The credit box goes by the index kSlots, one past the last payment slot. SairValRec gets the
    // same index when the box is left.
    fModelo.ValRecAlterado(TPagamentoBalcao::kSlots);
    Mostrar();
  });
  for (int k = 0; k < TPagamentoBalcao::kParcelas; ++k) {
    connect(edtValPrazo[k], &QLineEdit::textEdited, this, [this, k](const QString &t) {
      fModelo.Parcela[k].Valor = t;
      fModelo.ParcelaAlterada(k);
      Mostrar();
    });
    // Unlike textEdited, this signal and the spin, date and check box ones below also fire when
    // code sets the value, hence the fMostrando test.
    connect(cbTipoPG[k], &QComboBox::currentIndexChanged, this, [this, k](int i) {
      if (!fMostrando)
        fModelo.Parcela[k].Tipo = i;
    });
    connect(seQtde[k], &QSpinBox::valueChanged, this, [this, k](int v) {
      if (!fMostrando)
        fModelo.Parcela[k].Qtde = v;
    });
    connect(dtpVencimento[k], &QDateEdit::dateChanged, this, [this, k](const QDate &d) {
      if (!fMostrando)
        fModelo.Parcela[k].Vencimento = d;
    });
  }
  // Binds one adjustment box to its text in the model, given as a pointer to member, and to the
  // matching TAjuste. It works when editing is finished, not per key, so a half-typed percentage
  // is not converted.
  const auto ajuste = [this](QLineEdit *e, TPagamentoBalcao::TAjuste a, QString TPagamentoBalcao::*campo) {
    connect(e, &QLineEdit::editingFinished, this, [this, e, a, campo] {
      // editingFinished comes on Enter and again on focus loss. The modified flag, set by typing,
      // lets the first one through and ignores the second or a mere visit to the box.
      if (!e->isModified() || e->isReadOnly())
        return;
      // Cleared by hand, because Texto skips setText when the text is unchanged and the flag would
      // then stay set.
      e->setModified(false);
      fModelo.*campo = e->text();
      fModelo.SairAjuste(a);
      Mostrar();
    });
  };
  ajuste(edtpAcrescimo, TPagamentoBalcao::TAjuste::pAcrescimo, &TPagamentoBalcao::pAcrescimo);
  ajuste(edtvAcrescimo, TPagamentoBalcao::TAjuste::vAcrescimo, &TPagamentoBalcao::vAcrescimo);
  ajuste(edtpDesconto, TPagamentoBalcao::TAjuste::pDesconto, &TPagamentoBalcao::pDesconto);
  ajuste(edtvDesconto, TPagamentoBalcao::TAjuste::vDesconto, &TPagamentoBalcao::vDesconto);
  connect(cbImprimirPromissoria, &QCheckBox::toggled, this, [this](bool v) {
    if (!fMostrando)
      fModelo.ImprimirPromissoria = v;
  });
  connect(btnLimparTaxa, &QPushButton::clicked, this, [this] {
    fModelo.LimparTaxa();
    Mostrar();
  });
  connect(btnVendedor, &QPushButton::clicked, this, &TfrmFinalizaVendaBalcao::btnVendedorClick);
  connect(BtnPagar, &QPushButton::clicked, this, &TfrmFinalizaVendaBalcao::BtnPagarClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TfrmFinalizaVendaBalcao::BtnCancelClick);
  Mostrar();
}

// Redraws everything from the model; call it after any model method that may change values. Text
// boxes are written through Texto, which leaves equal text alone, so the redraw after each key
// does not disturb the cursor.
void TfrmFinalizaVendaBalcao::Mostrar()
{
  fMostrando = true;
  TPagamentoBalcao &m = fModelo;
  for (int n = 0; n < TPagamentoBalcao::kSlots; ++n) {
    lFormaPag[n]->setText(m.LegendaSlot[n]);
    Texto(edtValRec[n], m.ValRec[n]);
    // "*" marks a slot that cannot be used. Its box is disabled, and Ler and the focus-out
    // handling skip disabled boxes, so the mark is not read back as an amount.
    edtValRec[n]->setEnabled(m.ValRec[n] != u"*");
    SomenteLeitura(edtValRec[n], m.ValRecSomenteLeitura[n]);
  }
  lblMsgCredito->setText(m.MsgCredito);
  lblMsgCredito->setVisible(m.CreditoVisivel);
  edtValCredito->setVisible(m.CreditoVisivel);
  Texto(edtValCredito, m.ValCredito);
  for (int k = 0; k < TPagamentoBalcao::kParcelas; ++k) {
    const auto &p = m.Parcela[k];
    // Refilled when the number of types differs, not at each redraw. clear() reports index -1
    // through currentIndexChanged; without fMostrando that would overwrite p.Tipo, since p refers
    // to the model itself, and the selection restored below would be lost.
    if (cbTipoPG[k]->count() != m.TiposParcelaTexto.size()) {
      cbTipoPG[k]->clear();
      cbTipoPG[k]->addItems(m.TiposParcelaTexto);
    }
    cbTipoPG[k]->setCurrentIndex(p.Tipo);
    seQtde[k]->setValue(p.Qtde);
    Texto(edtValPrazo[k], p.Valor);
    dtpVencimento[k]->setDate(p.Vencimento);
    // A line that is not enabled greys out all four inputs. A locked one greys out type, quantity
    // and date but keeps the amount box enabled, and the next statement makes that box read-only
    // so the value stays legible.
    for (QWidget *w : {static_cast<QWidget *>(cbTipoPG[k]), static_cast<QWidget *>(seQtde[k]),
                       static_cast<QWidget *>(edtValPrazo[k]), static_cast<QWidget *>(dtpVencimento[k])})
      w->setEnabled(p.Habilitada && !(p.Travada && w != edtValPrazo[k]));
    SomenteLeitura(edtValPrazo[k], p.Travada);
  }
  Texto(edtpAcrescimo, m.pAcrescimo);
  Texto(edtvAcrescimo, m.vAcrescimo);
  Texto(edtpDesconto, m.pDesconto);
  Texto(edtvDesconto, m.vDesconto);
  Texto(edtvAcrescimoItens, m.vAcrescimoItens);
  Texto(edtvDescontoItens, m.vDescontoItens);
  for (QLineEdit *e : {edtpAcrescimo, edtvAcrescimo, edtpDesconto, edtvDesconto})
    SomenteLeitura(e, !m.AjustesEditaveis);
  lTaxaServico->setText(m.TituloTaxa);
  Texto(edtvTaxaServico, m.TextoTaxa);
  for (QWidget *w : {static_cast<QWidget *>(lTaxaServico), static_cast<QWidget *>(edtvTaxaServico),
                     static_cast<QWidget *>(btnLimparTaxa)})
    w->setVisible(m.TaxaVisivel);
  edtVendedor->setText(m.Vendedor);
  btnVendedor->setEnabled(m.VendedorEditavel);
  cbImprimirPromissoria->setEnabled(m.PromissoriaHabilitada);
  cbImprimirPromissoria->setChecked(m.ImprimirPromissoria);
  LabelValor->setText(m.TextoValor);
  labelAVista->setText(m.TextoAVista);
  LabelAprazo->setText(m.TextoAPrazo);
  edtTotal->setText(m.TextoTotal);
  edtTroco->setText(m.TextoTroco);
  // Positive change is blue, negative red and zero black: 10,00 shows blue, -5,00 red.
  const QString cor = m.Troco > Currency() ? u"blue"_s : m.Troco < Currency() ? u"red"_s : u"black"_s;
  // A style sheet replaces the previous one as a whole, so the read-only background is repeated
  // along with the colour.
  edtTroco->setStyleSheet(u"background: rgb(215, 228, 242); color: "_s + cor);
  // Disabling a panel makes isEnabled() false for the boxes inside it as well, so Ler then leaves
  // the slot and instalment values in the model untouched.
  for (QFrame *p : {PanelValor, PanelAVista, PanelPrazo})
    p->setEnabled(m.PaineisHabilitados);
  fMostrando = false;
}

// Brings the amounts on the screen into the model before a total or a payment is worked out.
// Adjustments are not read here; they arrive through editingFinished, because the model must know
// which of them changed.
void TfrmFinalizaVendaBalcao::Ler()
{
  for (int n = 0; n < TPagamentoBalcao::kSlots; ++n)
    if (edtValRec[n]->isEnabled())
      fModelo.ValRec[n] = edtValRec[n]->text();
  fModelo.ValCredito = edtValCredito->text();
  for (int k = 0; k < TPagamentoBalcao::kParcelas; ++k)
    if (edtValPrazo[k]->isEnabled())
      fModelo.Parcela[k].Valor = edtValPrazo[k]->text();
}

void TfrmFinalizaVendaBalcao::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  // Focus and selection on the first slot let the operator type over the proposed amount at once.
  edtValRec[0]->setFocus();
  edtValRec[0]->selectAll();
}

// Hands the payment to the model and closes as accepted on OK alone. Another result keeps the
// dialog open, redrawn with what the model now holds. An exception is logged, shown and closes the
// dialog as rejected.
void TfrmFinalizaVendaBalcao::BtnPagarClick()
{
  // The box being edited is left first, so its exit handler runs.
  BtnPagar->setFocus();
  // Read after the focus change, since the exit handlers may have rewritten the texts.
  Ler();
  try {
    const TPagamentoBalcao::TResultado r = fModelo.Pagar();
    Mostrar();
    if (r == TPagamentoBalcao::TResultado::OK)
      accept();
  } catch (const std::exception &e) {
    const QString m = ExceptionMessage(e);
    GravarLogErro(windowTitle() + u": "_s + m);
    MensagemDoLog(m, windowTitle(), MB_ICONERROR);
    reject();
  }
}

// Closes the dialog even when Cancelar throws; the error is logged and shown first. The result is
// the same Rejected that a failed payment gives, so the caller cannot tell the two apart by it.
void TfrmFinalizaVendaBalcao::BtnCancelClick()
{
  try {
    fModelo.Cancelar();
  } catch (const std::exception &e) {
    const QString m = ExceptionMessage(e);
    GravarLogErro(windowTitle() + u": "_s + m);
    MensagemDoLog(m, windowTitle(), MB_ICONERROR);
  }
  reject();
}

void TfrmFinalizaVendaBalcao::btnVendedorClick()
{
  // A disabled button sends no click, so this covers direct calls of the method.
  if (!btnVendedor->isEnabled())
    return;
  try {
    QSqlDatabase con = TConnectionFactory::GetInstance();
    TlstAuxiliar lista(this, con);
    lista.setWindowTitle(u"Lista auxiliar de Vendedores"_s);
    // The aliases ID and Nome are the field names read after the choice, so they have to stay as
    // they are.
    lista.zrqAuxiliar->SetSQL(u"SELECT idPessoa AS ID, razaoSocial AS Nome, comissaoVenda AS `Comissão` FROM pessoas "
                              "WHERE tpVendedor = 'S' AND (idPessoa LIKE '%%' OR razaoSocial LIKE '%%') ORDER BY nome"_s);
    // Accepting an empty or closed list picks nobody and leaves the current seller.
    if (lista.exec() == QDialog::Accepted && lista.zrqAuxiliar->Active() && !lista.zrqAuxiliar->IsEmpty())
      fModelo.SelecionarVendedor(lista.zrqAuxiliar->FieldByName(u"ID"_s).AsInteger(),
                                 lista.zrqAuxiliar->FieldByName(u"Nome"_s).AsString());
  } catch (const std::exception &e) {
    MensagemDoLog(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
  Mostrar();
}

void TfrmFinalizaVendaBalcao::keyPressEvent(QKeyEvent *e)
{
  const int k = e->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    // The totals are brought up to date first, so EnterPaga decides on what is typed now. If Enter
    // does not pay yet, it moves to the next field.
    Ler();
    fModelo.CalcularTotais();
    if (fModelo.EnterPaga())
      BtnPagarClick();
    else
      focusNextChild();
  } else if (k == Qt::Key_Escape) {
    BtnCancelClick();
  } else if (k >= Qt::Key_F1 && k <= Qt::Key_F10) {
    // F1 gives index 0 and F10 index 9. A disabled slot keeps the focus where it was, yet the key
    // still counts as handled.
    QLineEdit *alvo = edtValRec[k - Qt::Key_F1];
    if (alvo->isEnabled())
      alvo->setFocus();
  } else if (k == Qt::Key_F12) {
    BtnPagarClick();
  } else {
    // Other keys, F11 among them, go to QDialog, and the accept below is skipped.
    QDialog::keyPressEvent(e);
    return;
  }
  e->accept();
}

// Watches the slot, credit and instalment amount boxes: it filters what may be typed and reports
// to the model when one of them is left.
bool TfrmFinalizaVendaBalcao::eventFilter(QObject *o, QEvent *e)
{
  if (e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    const QString t = k->text();
    // Digits and the comma pass, as do keys without printable text such as Backspace. A minus sign
    // is swallowed, so a negative amount cannot be typed.
    if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0).isDigit() || t.at(0) == u','))
      return true;
  }
  if (e->type() == QEvent::FocusOut) {
    for (int n = 0; n < TPagamentoBalcao::kSlots; ++n)
      if (o == edtValRec[n] && edtValRec[n]->isEnabled()) {
        // The text goes into the model before SairValRec, which works on the stored value and not
        // on the box.
        fModelo.ValRec[n] = edtValRec[n]->text();
        fModelo.SairValRec(n);
        Mostrar();
      }
    if (o == edtValCredito) {
      fModelo.ValCredito = edtValCredito->text();
      fModelo.SairValRec(TPagamentoBalcao::kSlots);
      Mostrar();
    }
    for (int k = 0; k < TPagamentoBalcao::kParcelas; ++k)
      if (o == edtValPrazo[k] && edtValPrazo[k]->isEnabled()) {
        fModelo.Parcela[k].Valor = edtValPrazo[k]->text();
        fModelo.SairParcela(k);
        Mostrar();
      }
  }
  // Focus loss is passed on as well, because QLineEdit needs the event for its own work.
  return QDialog::eventFilter(o, e);
}

// Gives the model the callbacks that open the card and PIX dialogs, so the model itself needs no
// widgets. Install them before Pagar is used.
void InstalarDialogosPagamento(TPagamentoBalcao &modelo, QWidget *pai)
{
  // A guarded pointer, since the callbacks may outlive the window: once it is destroyed the
  // pointer turns null and the dialogs open without a parent.
  QPointer<QWidget> dono(pai);
  modelo.DialogoTEF = [dono](const TPedidoTEF &p) -> std::optional<Currency> {
    TfrmPGTef dlg(dono);
    // The number is taken over unchanged, so the values of TipoCartao must match those of
    // tef::TTipoTransacao. The POS callback relies on the same match.
    dlg.fTipoCD = static_cast<tef::TTipoTransacao>(p.TipoCartao);
    dlg.fValorOperacao = p.Valor;
    // An invalid date, or one up to 01/01/1900, counts as no date and is passed as an empty
    // QDateTime; a later one is passed as midnight of that day.
    dlg.fData = p.Data.isValid() && p.Data > QDate(1900, 1, 1) ? QDateTime(p.Data, QTime()) : QDateTime();
    dlg.fNomeFormaPG = p.NomeFormaPG;
    dlg.fQtdeParcelas = p.QtdeParcelas;
    if (dlg.exec() != QDialog::Accepted)
      return std::nullopt;
    // The answer is the discount, not the amount paid. Zero means accepted without discount, while
    // nullopt above means the operator gave up.
    return dlg.fValorDesconto;
  };
  modelo.DialogoPOS = [dono](const TPedidoPOS &p) -> std::optional<TRespostaPOS> {
    TfrmPGPos dlg(dono);
    dlg.fValorOperacao = p.Valor;
    dlg.fVFPe = p.VFPe;
    dlg.fTipoCD = static_cast<tef::TTipoTransacao>(p.TipoCartao);
    // Read when the dialog opens, so it follows the company current at that moment.
    dlg.UfEmpresa = Empresa().UF;
    if (dlg.exec() != QDialog::Accepted)
      return std::nullopt;
    // The answers are copied out because the dialog is destroyed on return.
    TRespostaPOS r;
    r.IdMaquineta = dlg.fIdMaquineta;
    r.Bandeira = dlg.fBandeira;
    r.Adquirente = dlg.fAdquirente;
    r.ChaveRequisicao = dlg.fChaveRequisicao;
    r.Serial = dlg.fSerial;
    r.CodigoEstabelecimento = dlg.fCodigoEstabelecimento;
    r.CodigoAutorizacao = dlg.fCodigoAutorizacao;
    r.NSU = dlg.fNSU;
    r.PosIntegrado = dlg.fPosIntegrado;
    return r;
  };
  modelo.DialogoPIX = [](const TFormaPgtoDto &linha) { return TfrmPix::Execute(linha); };
}

} // namespace vendas
