#include "payments/screens/UfrmSITEFMsg.h"

#include "payments/screens/ControleTEFQt.h"
#include "payments/tef/TEF.h"
#include "platform/fiscaldev/ComponenteTEF.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TfrmSITEFMsg::TfrmSITEFMsg(fiscaldev::TComponenteTEF &componente, tef::ATEF &driver, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), fComponente(componente), fDriver(driver)
{
  setObjectName(QStringLiteral("frmSITEFMsg"));
  pMensagem = new QFrame(this);
  pMensagem->setObjectName(QStringLiteral("pMensagem"));
  pMensagem->setFrameShape(QFrame::Panel);
  pMensagem->setFrameShadow(QFrame::Raised);
  lMensagemOperador = new QLabel(QStringLiteral("Aguarde"), pMensagem);
  lMensagemOperador->setObjectName(QStringLiteral("lMensagemOperador"));
  lMensagemOperador->setAlignment(Qt::AlignCenter);
  lMensagemOperador->setWordWrap(true);
  QFont f = lMensagemOperador->font();
  f.setPointSize(14);
  f.setBold(true);
  lMensagemOperador->setFont(f);
  auto *lp = new QVBoxLayout(pMensagem);
  lp->addWidget(lMensagemOperador);
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(pMensagem);
  resize(420, 120);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(5);
  connect(Timer1, &QTimer::timeout, this, &TfrmSITEFMsg::Timer1Timer);
}

TfrmSITEFMsg::~TfrmSITEFMsg() { Retirar(); }

void TfrmSITEFMsg::showEvent(QShowEvent *e)
{
  QDialog::showEvent(e);
  fPainel = std::make_unique<TControleTEFQt>(pMensagem);
  fLabel = std::make_unique<TControleTEFQt>(lMensagemOperador);
  fDriver.PanelOperador = fPainel.get();
  fDriver.MensagemOperador = fLabel.get();
  Timer1->start();
}

void TfrmSITEFMsg::Timer1Timer()
{
  Timer1->stop();
  bool ok = false;
  try {
    ok = fComponente.ADM();
  } catch (...) {
    ok = false;
  }
  if (ok)
    accept();
  else
    reject();
}

void TfrmSITEFMsg::Retirar()
{
  if (fDriver.PanelOperador == fPainel.get())
    fDriver.PanelOperador = nullptr;
  if (fDriver.MensagemOperador == fLabel.get())
    fDriver.MensagemOperador = nullptr;
}

void TfrmSITEFMsg::done(int r)
{
  Retirar();
  QDialog::done(r);
}

bool TfrmSITEFMsg::Executar(fiscaldev::TComponenteTEF &componente, tef::ATEF &driver)
{
  TfrmSITEFMsg f(componente, driver);
  return f.exec() == QDialog::Accepted;
}
