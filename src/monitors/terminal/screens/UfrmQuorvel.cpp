#include "monitors/terminal/screens/UfrmQuorvel.h"

#include "foundation/BaseConfig.h"
#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "monitors/terminal/Conferencia.h"
#include "monitors/terminal/DialogoTerminal.h"
#include "monitors/terminal/LogPedidos.h"
#include "platform/devices/MicroTerminal.h"
#include "qmc/GerencialQmc.h"
#include "qmc/web/DeliveryManipulator.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmQuorvel::TfrmQuorvel(QWidget *parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("frmQuorvel"));
  setWindowTitle(QStringLiteral("Quorvel"));
  resize(420, 320);

  fAbas = new QTabWidget(this);
  fAbas->setObjectName(QStringLiteral("PageControl1"));

  auto *tsSinc = new QWidget;
  tsSinc->setObjectName(QStringLiteral("tsSinc"));
  Memo1 = new QPlainTextEdit(tsSinc);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  (new QVBoxLayout(tsSinc))->addWidget(Memo1);
  fAbas->addTab(tsSinc, QStringLiteral("Pedidos"));

  auto *tsConexao = new QWidget;
  tsConexao->setObjectName(QStringLiteral("tsConexao"));
  auto *grupo = new QGroupBox(QStringLiteral("Terminal"), tsConexao);
  auto *caixaModelo = new QGroupBox(QStringLiteral("Modelo"), grupo);
  caixaModelo->setObjectName(QStringLiteral("rgModelo"));
  rgModelo = new QButtonGroup(caixaModelo);
  auto *modelos = new QGridLayout(caixaModelo);
  const QStringList nomes{QStringLiteral("Nenhum"), QStringLiteral("Wilbor")};
  for (int i = 0; i < nomes.size(); ++i) {
    auto *r = new QRadioButton(nomes[i], caixaModelo);
    r->setObjectName(QStringLiteral("rgModelo") + QString::number(i));
    rgModelo->addButton(r, i);
    modelos->addWidget(r, 0, i); // two columns
  }
  auto *lblPorta = new QLabel(QStringLiteral("Porta"), grupo);
  edtPorta = new QLineEdit(grupo);
  edtPorta->setObjectName(QStringLiteral("edtPorta"));
  // The port keeps the case it was typed in: device names are case-sensitive here.
  cbComutadora = new QCheckBox(QStringLiteral("Comutadora"), grupo);
  cbComutadora->setObjectName(QStringLiteral("cbComutadora"));
  auto *lg = new QGridLayout(grupo);
  lg->addWidget(caixaModelo, 0, 0, 1, 2);
  lg->addWidget(lblPorta, 1, 0);
  lg->addWidget(edtPorta, 1, 1);
  lg->addWidget(cbComutadora, 2, 0, 1, 2);
  auto *lc = new QVBoxLayout(tsConexao);
  lc->addWidget(grupo);
  lc->addStretch();
  fAbas->addTab(tsConexao, QStringLiteral("Conexão"));
  fAbas->setCurrentIndex(0);

  auto *BtnOk = new QPushButton(QStringLiteral("Salvar"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setToolTip(QStringLiteral("Salvar e Sair"));
  auto *btnMinimizar = new QPushButton(QStringLiteral("Minimizar"), this);
  btnMinimizar->setObjectName(QStringLiteral("btnMinimizar"));
  btnMinimizar->setToolTip(QStringLiteral("Cancelar e Sair"));
  connect(BtnOk, &QPushButton::clicked, this, &TfrmQuorvel::BtnOkClick);
  connect(btnMinimizar, &QPushButton::clicked, this, &TfrmQuorvel::btnMinimizarClick);
  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setWordWrap(true);
  auto *rodape = new QHBoxLayout;
  rodape->addWidget(lblStatus, 1);
  rodape->addWidget(BtnOk);
  rodape->addWidget(btnMinimizar);
  auto *principal = new QVBoxLayout(this);
  principal->addWidget(fAbas);
  principal->addLayout(rodape);

  fPopup = new QMenu(this);
  fPopup->setObjectName(QStringLiteral("PopupMenu1"));
  connect(fPopup->addAction(QStringLiteral("Restaurar")), &QAction::triggered, this, &TfrmQuorvel::Restaurar1Click);
  connect(fPopup->addAction(QStringLiteral("Versão")), &QAction::triggered, this, &TfrmQuorvel::Verso1Click);
  fPopup->addSeparator();
  connect(fPopup->addAction(QStringLiteral("Fechar")), &QAction::triggered, this, &TfrmQuorvel::Fechar1Click);
  setContextMenuPolicy(Qt::CustomContextMenu);

  if (const QScreen *tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());

  fTerminal = new TMicroTerminal(this);
}

TfrmQuorvel::~TfrmQuorvel()
{
  if (fConferencia)
    fConferencia->Parar();
}

void TfrmQuorvel::Falha(const QString &handler, const std::exception &e)
{
  // Nobody watches this screen: a box would hold every terminal until a click.
  const QString texto = QStringLiteral("TfrmVordaMonitor.") + handler + QStringLiteral(": ") + ExceptionMessage(e);
  try {
    GravarLogErro(texto);
  } catch (const std::exception &) {
  }
  MostrarStatus(texto);
}

void TfrmQuorvel::MinimizarParaSystemTray()
{
  try {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
      return;
    fBandeja = new QSystemTrayIcon(QApplication::windowIcon(), this);
    fBandeja->setToolTip(QApplication::applicationDisplayName());
    fBandeja->setContextMenu(fPopup);
    fBandeja->show();
  } catch (const std::exception &e) {
    Falha(QStringLiteral("MinimizarParaSystemTray"), e);
  }
}

void TfrmQuorvel::FormCreate(QSqlDatabase &conexao)
{
  try {
    MinimizarParaSystemTray();
    // From here on the settings are written beside the program, whichever company was chosen.
    SetArquivoConfiguracao(PastaPrograma() + QStringLiteral("VRZM.cfg"));

    TModeloTerminal modelo = TModeloTerminal::Nenhum;
    QString porta;
    bool comutadora = false;
    if (ConfigIni) {
      const TTerminal *t = ConfigIni->Terminal();
      modelo = t->Modelo() == terWilbor ? TModeloTerminal::Wilbor : TModeloTerminal::Nenhum;
      porta = t->Porta();
      comutadora = t->Comutadora();
    }
    fTerminal->Configurar(modelo, porta, comutadora);
    rgModelo->button(modelo == TModeloTerminal::Wilbor ? 1 : 0)->setChecked(true);
    edtPorta->setText(porta);
    cbComutadora->setChecked(comutadora);

    const bool conectado = conexao.isValid() && conexao.isOpen();
    if (conectado)
      GerencialQmc::SetConnector(conexao);

    fVez.Aviso = [this](const QString &texto) { MostrarStatus(texto); };
    fDialogo = new TDialogoTerminal(*fTerminal, conexao, fVez, this);
    fDialogo->SetGravarLog([this](const QString &texto) { GravarLog(texto); });

    fConferencia = new TConferencia(fVez, this);
    connect(fConferencia, &TConferencia::Falhou, this, &TfrmQuorvel::MostrarStatus);
    connect(fConferencia, &TConferencia::Recuperou, this, [this] { MostrarStatus(QString()); });
    // The dialogue draws the terminals' screens again itself.
    connect(fTerminal, &TMicroTerminal::Reconectado, this, [this] { MostrarStatus(QString()); });
    fConferencia->SetConector(conexao);
    fConferencia->Iniciar();

    if (conectado)
      TDeliveryManipulator::GetInstance(&conexao);

    if (modelo == TModeloTerminal::Wilbor) {
      // A device not there yet is waited for: its menu is drawn when the port opens.
      const QString motivo = fTerminal->AtivarOuAguardar();
      if (!motivo.isEmpty())
        MostrarStatus(motivo);
      fDialogo->MostrarMenu(0);
    }
    CarregarLog();
  } catch (const std::exception &e) {
    if (!ExceptionMessage(e).contains(QLatin1String("SQL Error: Unknown database")))
      Falha(QStringLiteral("FormCreate"), e);
  }
}

void TfrmQuorvel::GravarLog(const QString &texto)
{
  try {
    Memo1->appendPlainText(TLogPedidos::GravarLog(texto));
  } catch (const std::exception &e) {
    Falha(QStringLiteral("GravarLog"), e);
  }
}

void TfrmQuorvel::MostrarStatus(const QString &texto)
{
  lblStatus->setText(texto);
  if (!fBandeja)
    return;
  if (texto.isEmpty()) {
    fBandeja->setToolTip(QApplication::applicationDisplayName());
    return;
  }
  fBandeja->setToolTip(QApplication::applicationDisplayName() + u'\n' + texto);
  fBandeja->showMessage(QApplication::applicationDisplayName(), texto, QSystemTrayIcon::Warning);
}

void TfrmQuorvel::CarregarLog() { Memo1->setPlainText(TLogPedidos::CarregarLog()); }

void TfrmQuorvel::BtnOkClick()
{
  try {
    // Each key at once; the running terminal keeps its settings until the next start.
    TTerminal *t = TConfigIni::GetInstance()->Terminal();
    t->SetModelo(rgModelo->checkedId() == 1 ? terWilbor : terNenhum);
    t->SetPorta(edtPorta->text());
    t->SetComutadora(cbComutadora->isChecked());
  } catch (const std::exception &e) {
    Falha(QStringLiteral("BtnOkClick"), e);
  }
}

void TfrmQuorvel::btnMinimizarClick() { hide(); }

void TfrmQuorvel::Restaurar1Click()
{
  showNormal();
  raise();
  activateWindow();
}

void TfrmQuorvel::Verso1Click()
{
  try {
    Mensagem(QStringLiteral("Versão do Vorda Monitor: ") + GetVersaoArquivo(QCoreApplication::applicationFilePath()),
             QString(), MB_ICONINFORMATION);
  } catch (const std::exception &e) {
    Falha(QStringLiteral("Verso1Click"), e);
  }
}

void TfrmQuorvel::Fechar1Click() { QCoreApplication::quit(); }

void TfrmQuorvel::closeEvent(QCloseEvent *event)
{
  if (fBandeja)
    fBandeja->hide();
  event->accept();
  QCoreApplication::quit();
}
