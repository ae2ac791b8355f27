#include "foundation/screens/UfrmSelecaoEmpresa.h"

#include "core/Clock.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "core/Sistema.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmSelecaoEmpresa::TfrmSelecaoEmpresa(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmSelecaoEmpresa"));
  setWindowTitle(QStringLiteral("Seleção de Empresa"));
  resize(495, 82);
  auto *layout = new QVBoxLayout(this);
  auto *titulo = new QLabel(QStringLiteral("Configurações"), this);
  titulo->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(titulo);
  cbEmpresas = new QComboBox(this);
  cbEmpresas->setObjectName(QStringLiteral("cbEmpresas"));
  cbEmpresas->setEditable(false);
  cbEmpresas->setMinimumWidth(485);
  layout->addWidget(cbEmpresas);
  auto *botoes = new QHBoxLayout;
  btnSair = new QPushButton(QStringLiteral("Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setAutoDefault(false);
  btnGerar = new QPushButton(QStringLiteral("OK"), this);
  btnGerar->setObjectName(QStringLiteral("btnGerar"));
  btnGerar->setToolTip(QStringLiteral("OK e Sair"));
  botoes->addWidget(btnSair);
  botoes->addStretch();
  botoes->addWidget(btnGerar);
  layout->addLayout(botoes);
  TimerFechaForm = new QTimer(this);
  TimerFechaForm->setObjectName(QStringLiteral("TimerFechaForm"));
  TimerFechaForm->setInterval(static_cast<int>(1000 * vz::WaitScale()));
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnGerar, &QPushButton::clicked, this, &TfrmSelecaoEmpresa::btnGerarClick);
  connect(TimerFechaForm, &QTimer::timeout, this, &TfrmSelecaoEmpresa::btnGerarClick);
}

TfrmSelecaoEmpresa::~TfrmSelecaoEmpresa() = default;

void TfrmSelecaoEmpresa::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (const QScreen *tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
  try {
    sModulo = GetCOD(QCoreApplication::applicationFilePath());
    fSelecao = std::make_unique<TSelecaoEmpresa>(sModulo, PastaPrograma());
    cbEmpresas->clear();
    cbEmpresas->addItems(fSelecao->Arquivos());
    cbEmpresas->setCurrentIndex(fSelecao->IndiceInicial());
    if (fSelecao->Automatica()) {
      cbEmpresas->setEnabled(false);
      TimerFechaForm->start();
    }
    btnGerar->setFocus();
  } catch (const std::exception &e) {
    Falhou(QStringLiteral("TfrmSelecaoEmpresa.FormShow"), e);
  }
}

void TfrmSelecaoEmpresa::btnGerarClick()
{
  TimerFechaForm->stop();
  if (!cbEmpresas->isEnabled()) {
    accept();
    return;
  }
  if (cbEmpresas->currentIndex() < 0) {
    Mensagem(QStringLiteral("Selecione um arquivo."), windowTitle(), MB_ICONINFORMATION);
    cbEmpresas->setFocus();
    return;
  }
  try {
    fSelecao->Gravar(cbEmpresas->currentText());
  } catch (const std::exception &e) {
    Falhou(QStringLiteral("TfrmSelecaoEmpresa.btnGerarClick"), e);
    return;
  }
  accept();
}

void TfrmSelecaoEmpresa::Falhou(const QString &rotina, const std::exception &e)
{
  const QString msg = ExceptionMessage(e);
  try {
    GravarLogErro(rotina + QStringLiteral(": ") + msg, false);
  } catch (...) {
    // The message below still tells the operator.
  }
  Mensagem(msg, windowTitle(), MB_ICONERROR);
}
