#include "sales/screens/UfrmReimprimirCFe.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vendas {

TfrmReimprimirCFe::TfrmReimprimirCFe(QWidget *parent) : TfrmSelecaoCupomBase(parent)
{
  setObjectName(u"frmReimprimirCFe"_s);
  fRotuloData = u"Dt Emissão"_s;
  dpInicio = new QDateEdit(this);
  dpInicio->setObjectName(u"dpInicio"_s);
  dpInicio->setDisplayFormat(u"dd/MM/yyyy"_s);
  dpInicio->setCalendarPopup(true);
  tpInicio = new QTimeEdit(this);
  tpInicio->setObjectName(u"tpInicio"_s);
  tpInicio->setDisplayFormat(u"HH:mm:ss"_s);
  dpFim = new QDateEdit(this);
  dpFim->setObjectName(u"dpFim"_s);
  dpFim->setDisplayFormat(u"dd/MM/yyyy"_s);
  dpFim->setCalendarPopup(true);
  tpFim = new QTimeEdit(this);
  tpFim->setObjectName(u"tpFim"_s);
  tpFim->setDisplayFormat(u"HH:mm:ss"_s);
  auto *periodo = new QHBoxLayout;
  periodo->addWidget(new QLabel(u"Período de:"_s, this));
  periodo->addWidget(dpInicio);
  periodo->addWidget(tpInicio);
  periodo->addWidget(new QLabel(u" a "_s, this));
  periodo->addWidget(dpFim);
  periodo->addWidget(tpFim);
  periodo->addStretch();
  fLayout->insertLayout(0, periodo);
  setFixedSize(916, 309);
  connect(dpInicio, &QDateEdit::dateChanged, this, &TfrmReimprimirCFe::dpInicioChange);
  connect(dpFim, &QDateEdit::dateChanged, this, &TfrmReimprimirCFe::dpInicioChange);
  connect(tpInicio, &QTimeEdit::timeChanged, this, &TfrmReimprimirCFe::dpInicioChange);
  connect(tpFim, &QTimeEdit::timeChanged, this, &TfrmReimprimirCFe::dpInicioChange);
}

void TfrmReimprimirCFe::Filtrar()
{
  Abrir(TSelecaoCupons::Reimpressao(fSQL, fTipoEmissao, QDateTime(dpInicio->date(), tpInicio->time()),
                                    QDateTime(dpFim->date(), tpFim->time())));
}

void TfrmReimprimirCFe::dpInicioChange()
{
  if (!fPronto)
    return;
  try {
    Filtrar();
  } catch (const std::exception &e) {
    GravarLogErro(ExceptionMessage(e));
    MensagemDoLog(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
  }
}

void TfrmReimprimirCFe::showEvent(QShowEvent *e)
{
  TfrmSelecaoCupomBase::showEvent(e);
  if (fPronto)
    return;
  const QDate hoje = vz::Today();
  const QDateTime inicio = TSelecaoCupons::InicioReimpressao(hoje);
  const QDateTime fim = TSelecaoCupons::FimReimpressao(hoje);
  dpInicio->setDate(inicio.date());
  tpInicio->setTime(inicio.time());
  dpFim->setDate(fim.date());
  tpFim->setTime(fim.time());
  setWindowTitle(TSelecaoCupons::TituloReimpressao(fTipoEmissao));
  fPronto = true;
  dpInicioChange();
}

} // namespace vendas
