#include "payments/screens/UfrmPGTef.h"

#include "core/Calculo.h"
#include "foundation/ConfigIni.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "payments/screens/ControleTEFQt.h"
#include "payments/tef/EscolhaOperacaoTEF.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace tef;

namespace {

// The edit's number: 0 when it is not one.
int Numero(const QString &texto)
{
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : 0;
}

const QString kTransacaoNaoEfetuada = TextoTransacaoNaoEfetuada();

} // namespace

TfrmPGTef::TfrmPGTef(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("frmPGTef"));
  setWindowTitle(QStringLiteral("Tipo de Operação"));

  PageControl1 = new QStackedWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  tsTipoOperacao = new QWidget;
  tsTipoOperacao->setObjectName(QStringLiteral("tsTipoOperacao"));
  tsQtdeParcelas = new QWidget;
  tsQtdeParcelas->setObjectName(QStringLiteral("tsQtdeParcelas"));

  auto *tituloTipo = new QLabel(QStringLiteral("Selecione o Tipo de Operação"), tsTipoOperacao);
  lbTipoTef = new QListWidget(tsTipoOperacao);
  lbTipoTef->setObjectName(QStringLiteral("lbTipoTef"));
  lbTipoTef->setStyleSheet(QStringLiteral("QListWidget::item { height: 33px; }"));
  QFont fl = lbTipoTef->font();
  fl.setPointSize(14);
  lbTipoTef->setFont(fl);
  auto *lt = new QVBoxLayout(tsTipoOperacao);
  lt->addWidget(tituloTipo);
  lt->addWidget(lbTipoTef, 1);

  auto *tituloParcelas = new QLabel(QStringLiteral("Informe a Qtde de Parcelas"), tsQtdeParcelas);
  auto *rotulo = new QLabel(QStringLiteral("Qtde de Parcelas"), tsQtdeParcelas);
  edtQtdeParcelas = new QLineEdit(tsQtdeParcelas);
  edtQtdeParcelas->setObjectName(QStringLiteral("edtQtdeParcelas"));
  edtQtdeParcelas->setFont(fl);
  edtQtdeParcelas->setMaximumWidth(80);
  edtQtdeParcelas->installEventFilter(this);
  auto *lq = new QVBoxLayout(tsQtdeParcelas);
  lq->addWidget(tituloParcelas);
  lq->addWidget(rotulo);
  lq->addWidget(edtQtdeParcelas);
  lq->addStretch();

  PageControl1->addWidget(tsTipoOperacao);
  PageControl1->addWidget(tsQtdeParcelas);

  pMensagem = new QFrame(this);
  pMensagem->setObjectName(QStringLiteral("pMensagem"));
  pMensagem->setFrameShape(QFrame::Panel);
  pMensagem->setFrameShadow(QFrame::Sunken);
  lMensagemOperador = new QLabel(pMensagem);
  lMensagemOperador->setObjectName(QStringLiteral("lMensagemOperador"));
  lMensagemOperador->setAlignment(Qt::AlignCenter);
  lMensagemOperador->setWordWrap(true);
  QFont fm = lMensagemOperador->font();
  fm.setPointSize(12);
  fm.setBold(true);
  lMensagemOperador->setFont(fm);
  lMensagemOperador->setMinimumHeight(100);
  auto *lm = new QVBoxLayout(pMensagem);
  lm->addWidget(lMensagemOperador);

  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
  for (QPushButton *b : {BtnOk, BtnCancelar})
    b->setAutoDefault(false);
  auto *botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BtnOk);
  botoes->addWidget(BtnCancelar);

  auto *l = new QVBoxLayout(this);
  l->addWidget(PageControl1, 1);
  l->addLayout(botoes);
  l->addWidget(pMensagem);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(5);
  connect(Timer1, &QTimer::timeout, this, &TfrmPGTef::Timer1Timer);
  connect(BtnOk, &QPushButton::clicked, this, &TfrmPGTef::BtnOkClick);
  connect(BtnCancelar, &QPushButton::clicked, this, &TfrmPGTef::BtnCancelarClick);
  resize(420, 195);
}

TfrmPGTef::~TfrmPGTef() { Retirar(); }

void TfrmPGTef::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  FormShow();
}

void TfrmPGTef::FormShow()
{
  ATEF *tef = TEFAtivo();
  if (TConfigIni::GetInstance()->TEF()->Tipo() == 1) {
    pMensagem->setVisible(true);
    resize(width(), 424);
    if (tef) {
      fPainel = std::make_unique<TControleTEFQt>(pMensagem);
      fLabel = std::make_unique<TControleTEFQt>(lMensagemOperador);
      fBotao = std::make_unique<TControleTEFQt>(BtnCancelar);
      tef->PanelOperador = fPainel.get();
      tef->MensagemOperador = fLabel.get();
      tef->BotaoCancelar = fBotao.get();
    }
  } else {
    pMensagem->setVisible(false);
    resize(width(), 195);
  }

  MostrarPagina(tsTipoOperacao);
  lbTipoTef->clear();
  fEscolha = std::make_unique<TEscolhaOperacaoTEF>(fTipoCD, fQtdeParcelas, fData.isValid(), fValorOperacao);
  for (const TOpcaoTEF &o : fEscolha->Opcoes())
    lbTipoTef->addItem(o.Texto);
  QString caption;
  switch (fTipoCD) {
  case ttCredito:
    caption = QStringLiteral("Tipo de Operação - Cartão Crédito");
    break;
  case ttDebito:
    caption = QStringLiteral("Tipo de Operação - Cartão Débito");
    break;
  case ttVoucher:
    caption = QStringLiteral("Tipo de Operação - Voucher");
    break;
  case ttPrivateLabel:
    caption = QStringLiteral("Tipo de Operação - Private Label");
    break;
  }
  setWindowTitle(caption + u' ' + FormatarValor(fValorOperacao, ffCurrency, 2));

  edtQtdeParcelas->setText(QString::number(fEscolha->ParcelasIniciais()).rightJustified(2, u'0'));
  edtQtdeParcelas->setReadOnly(!fEscolha->ParcelasEditaveis());

  lbTipoTef->setCurrentRow(0);
  lbTipoTef->setFocus();
  PrimeiraVez = true;
  BloquearBotoes(false);
  Timer1->start();
}

void TfrmPGTef::MostrarPagina(QWidget *pagina) { PageControl1->setCurrentWidget(pagina); }

void TfrmPGTef::Timer1Timer()
{
  Timer1->stop();
  // One way only: no choice to make.
  if (lbTipoTef->count() == 1)
    BtnOkClick();
}

void TfrmPGTef::BloquearBotoes(bool bloquear)
{
  BtnOk->setEnabled(!bloquear);
  BtnCancelar->setEnabled(!bloquear);
}

void TfrmPGTef::BtnOkClick()
{
  if (!BtnOk->isEnabled())
    return;
  setResult(0);
  try {
    Timer1->stop();
    if (!fEscolha)
      return;
    const TEscolhaOperacaoTEF::TDecisao d = fEscolha->Decidir(lbTipoTef->currentRow(), Numero(edtQtdeParcelas->text()));
    switch (d.Resultado) {
    case TEscolhaOperacaoTEF::TResultado::SemEscolha:
      Mensagem(QStringLiteral("Selecione o Tipo de Operação"), windowTitle(), MB_ICONERROR);
      return;
    case TEscolhaOperacaoTEF::TResultado::PedirParcelas:
      MostrarPagina(tsQtdeParcelas);
      if (!PrimeiraVez)
        Mensagem(QStringLiteral("O Parcelamento Mínimo é de 2 Vezes"), windowTitle(), MB_ICONWARNING);
      PrimeiraVez = false;
      edtQtdeParcelas->setText(QStringLiteral("00"));
      edtQtdeParcelas->setFocus();
      edtQtdeParcelas->selectAll();
      return;
    case TEscolhaOperacaoTEF::TResultado::ValorMinimo:
      Mensagem(QStringLiteral("O Valor Mínimo Parcelado deve ser igual ou superior a 10 Reais."), windowTitle(),
               MB_ICONWARNING);
      return;
    case TEscolhaOperacaoTEF::TResultado::Pronta:
      break;
    }

    BloquearBotoes(true);
    const int qtde = d.Parcelas;
    fQtdeParcelas = qtde;
    fValorParcelas = d.ValorParcela;
    edtQtdeParcelas->setText(QString::number(qtde).rightJustified(2, u'0'));
    const TTipoOperacao tipo = d.Tipo;

    tef::TTransacao t;
    t.NomeFormaPG = fNomeFormaPG;
    t.Tipo = fTipoCD;
    t.Valor = fValorOperacao;
    t.TipoOperacao = tipo;
    t.NumeroParcelas = qtde;
    t.ValorParcelas = fValorParcelas;
    t.Data = fData;
    t.COO = 0;
    t.ValorTaxaServicos = Currency();

    ATEF *tef = TEFAtivo();
    if (!tef)
      throw Exception(QStringLiteral("TEF não disponível."));
    if (tef->EfetuaTransacao(t)) {
      fValorDesconto = tef->GetDesconto();
      accept();
    } else {
      Mensagem(kTransacaoNaoEfetuada, windowTitle(), MB_ICONERROR);
      reject();
    }
  } catch (const std::exception &e) {
    // A declined card is shown; the operator tries again or cancels.
    BloquearBotoes(false);
    if (result() == QDialog::Accepted)
      setResult(QDialog::Rejected);
    const QString texto = ExceptionMessage(e);
    Mensagem(texto == kTransacaoNaoEfetuada ? texto : kTransacaoNaoEfetuada + u'\r' + texto, windowTitle(),
             MB_ICONERROR);
  }
}

void TfrmPGTef::BtnCancelarClick()
{
  if (!BtnCancelar->isEnabled())
    return;
  setResult(0);
  if (Mensagem(QStringLiteral("Deseja Cancelar a Operação"), windowTitle(), MB_ICONQUESTION | MB_YESNO) != IDYES)
    return;
  ATEF *tef = TEFAtivo();
  if (tef && tef->AguardandoPinpad())
    tef->CancelarOperacao(); // the transaction stops; the dialog waits for it to return
  else
    reject();
}

void TfrmPGTef::keyPressEvent(QKeyEvent *e)
{
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    BtnOkClick();
  else if (e->key() == Qt::Key_Escape)
    BtnCancelarClick();
  else
    QDialog::keyPressEvent(e);
}

bool TfrmPGTef::eventFilter(QObject *obj, QEvent *e)
{
  if (obj == edtQtdeParcelas && e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
        k->key() == Qt::Key_Escape)
      return false;
    const QString texto = k->text().toUpper();
    if (texto.isEmpty() || !texto[0].isPrint())
      return false;
    const QChar c = texto[0];
    return !((c >= u'0' && c <= u'9') || c == u',');
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmPGTef::Retirar()
{
  ATEF *tef = TEFAtivo();
  if (!tef)
    return;
  if (fPainel && tef->PanelOperador == fPainel.get())
    tef->PanelOperador = nullptr;
  if (fLabel && tef->MensagemOperador == fLabel.get())
    tef->MensagemOperador = nullptr;
  if (fBotao && tef->BotaoCancelar == fBotao.get())
    tef->BotaoCancelar = nullptr;
}

void TfrmPGTef::done(int r)
{
  Timer1->stop();
  Retirar();
  QDialog::done(r);
}
