// The main window's start-up, its watches and its closing.
#include "shell/screens/UPrincipal.h"

#include "data/EmpresaAtual.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "foundation/LabelStatus.h"
#include "core/LogErro.h"
#include "foundation/OperadorLogado.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "foundation/ValoresProcesso.h"
#include "payments/ControleCaixa.h"
#include "payments/tef/TEF.h"
#include "platform/ui/MDI.h"
#include "schema/BackupRestore.h"
#include "schema/DefVRZM.h"
#include "schema/screens/UfrmBackup.h"
#include "shell/ControleAcesso.h"
#include "shell/Inicio.h"
#include "shell/Servicos.h"
#include "shell/TabelaIBPT.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

QSqlDatabase &ConexaoDaJanela()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(u"TfrmPrincipal: o módulo de dados não foi criado."_s);
  return dm->FDConnection();
}

// The IBPT download's time limit.
constexpr int kTempoLimiteIBPT = 60000;

struct TCursorEsperaInicio
{
  TCursorEsperaInicio() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorEsperaInicio() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TfrmPrincipal::FormCreate(const std::optional<TEmailPadrao> &email)
{
  fRegistrosPendentes = 0;
  fIniciar = true;
  Proteger([&] {
    QSqlDatabase &conexao = ConexaoDaJanela();
    CopiarEmpresa(conexao);
    TDefVRZM::ConfigInicial(conexao, email);
    AtualizarStatus(u"Criando: "_s + windowTitle());
    ServidorSecundario = LerServidorSecundario(conexao);
    AtualizarIBPTNaPartida(conexao, ConectadoInternet(), vz::Today(), Empresa().UF, ServidorSecundario,
                           kTempoLimiteIBPT, [](const QString &t) { AtualizarStatus(t); });
  });
}

void TfrmPrincipal::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  UsuarioLogado = NomeOperadorLogado;
  if (fIniciar) {
    fIniciar = false;
    fTimerInicio->start();
  }
}

void TfrmPrincipal::changeEvent(QEvent *event)
{
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    UsuarioLogado = NomeOperadorLogado;
}

bool TfrmPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
  if (objeto == fImgWhats && evento->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
    Proteger([this] {
      if (!ExecutarComando(u"imgWhatsClick"_s))
        Mensagem(u"Comando ainda não disponível: imgWhatsClick"_s, windowTitle(), MB_ICONINFORMATION);
    });
    return true;
  }
  if (objeto == fArea->viewport() && evento->type() == QEvent::Resize) {
    const QRect r = fArea->viewport()->rect();
    fImage1->setGeometry(r);
    fImage1->lower();
    fImgWhats->move(0, r.height() - fImgWhats->height());
  }
  return QMainWindow::eventFilter(objeto, evento);
}

void TfrmPrincipal::TimerInicioTimer()
{
  fTimerInicio->stop();
  tef::SetTEFAtivo(nullptr);
  servicos::SetSatAtivo(nullptr);
  setWindowTitle(windowTitle() + u' ' + VersaoPrograma());
  fPaineis[0]->setText(Empresa().RazaoSocial);
  const QString fundo = QDir(PastaPrograma()).filePath(u"Imagens/fundo.bmp"_s);
  if (QFileInfo::exists(fundo))
    fImage1->setPixmap(QPixmap(fundo));
  if (MDI())
    MDI()->SetFormPai(fArea);
  QSqlDatabase &conexao = ConexaoDaJanela();
  if (fControle) {
    try {
      fControle->CriarUsuarioInicial();
    } catch (const std::exception &e) {
      // The log-in window still opens: the message says what the installation lacks.
      Mensagem(ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    }
    Logoff();
  }
  servicos::ConfigurarEmail(conexao);
  MontaBotao();
  fTimer1->start();
  VendaAberta = false;

  servicos::SetDeliveryWeb(servicos::CriarDeliveryWeb(conexao));
  const bool delivery = ConfigVerdadeira(u"VRZM"_s, u"AtivarDeliveryWeb"_s, false, conexao);
  if (servicos::DeliveryWeb() && delivery)
    servicos::DeliveryWeb()->Iniciar();
  servicos::SetSatAtivo(servicos::CriarSat(conexao));
  if (servicos::SatAtivo())
    fTimerMFe->start();
  if (ConfigIni && ConfigIni->TEF()->AtivarTEF())
    tef::SetTEFAtivo(servicos::CriarTEF(conexao));
  if (TDM1 *dm = TDM1::Instancia(); dm && LembreteSPEDDevido(conexao, vz::Today()))
    dm->TimerSPED()->start();
  {
    TCursorEsperaInicio cursor;
    servicos::VerificarAtualizacao(conexao);
  }
  if (ConfigIni && ConfigIni->Sincronizar())
    fTimerChkSincronizacao->start();
}

void TfrmPrincipal::Timer1Timer()
{
  if (MDI() && MDI()->FindForm(u"TfrmLoginWindow"_s, QString()))
    return;
  fTimer1->stop();
  MontaBotao();
  UsuarioLogado = NomeOperadorLogado;
  fPaineis[1]->setText(u" Operador: "_s + NomeOperadorLogado);
  TimerVerificarNotasTimer();
  switch (ConfigIni ? ConfigIni->TelaInicial() : 0) {
  case 1:
    Clicar(u"VendaBalcao1"_s);
    break;
  case 2:
    Clicar(u"Ocupacao1"_s);
    break;
  default:
    break;
  }
}

void TfrmPrincipal::TimerVerificarNotasTimer()
{
  fTimerVerificarNotas->stop();
  QSqlDatabase &conexao = ConexaoDaJanela();
  const QDate hoje = vz::Today();
  const bool pode = RadarPodeVerificar(conexao, hoje);
  if (!pode)
    return;
  std::unique_ptr<IRadarNotas> radar = servicos::CriarRadar(conexao);
  VerificarNotasDoDia(conexao, radar.get(), hoje);
}

void TfrmPrincipal::TimerChkSincronizacaoTimer()
{
  fTimerChkSincronizacao->stop();
  try {
    const TSituacaoSincronizacao s = LerSincronizacao(ConexaoDaJanela(), vz::Now());
    if (s.UltimaSinc) {
      fTimerChkSincronizacao->setInterval(s.ProximoIntervalo);
      fRegistrosPendentes = s.Parada ? s.QtdePendentes : 0;
      if (s.Parada)
        MensagemTempo(TextoSincronizacaoParada(s.QtdePendentes), u"Sincronização parada"_s, 5, std::nullopt, 0, false);
      fPaineis[2]->update();
      statusBar()->repaint();
    }
  } catch (const std::exception &e) {
    const QString msg = ExceptionMessage(e);
    GravarLogErro(msg);
    MensagemDoLog(msg, windowTitle(), MB_ICONERROR);
  }
  fTimerChkSincronizacao->start();
}

void TfrmPrincipal::StatusBar1DrawPanel(QPainter &painter, const QRect &rect)
{
  if (fRegistrosPendentes < 1) {
    painter.fillRect(rect, statusBar()->palette().color(QPalette::Window));
    return;
  }
  // $4F4FFF in the blue-green-red order of the stored colour.
  painter.fillRect(rect, QColor(255, 79, 79));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  const QFontMetrics m(font());
  painter.drawText(QPoint(rect.left() + font().pointSize(), rect.top() + 1 + m.ascent()),
                   TextoPainelSincronizacao(fRegistrosPendentes));
}

void TfrmPrincipal::TimerMFeTimer()
{
  fTimerMFe->stop();
  if (VendaAberta) {
    fTimerMFe->start();
    return;
  }
  try {
    QSqlDatabase &conexao = ConexaoDaJanela();
    const bool nfce = ConfigVerdadeira(u"NFCe"_s, u"ativado"_s, false, conexao);
    if (!nfce) {
      VendaAberta = true;
      bool ativo = false;
      if (ISat *sat = servicos::SatAtivo()) {
        ExibirStatus(u"Verificando situação do SAT/MFe"_s, u"Verificando..."_s);
        try {
          ativo = sat->Ativo();
        } catch (const std::exception &) {
          ativo = false;
        }
        FecharStatus();
      }
      if (!ativo)
        MensagemTempo(u"SAT/MFe desconectado, por favor verifique a conexão usb e o módulo ou contate o suporte técnico."_s,
                      u"SAT/MFe"_s, 3, std::nullopt, 0, false);
    }
  } catch (const std::exception &e) {
    const QString msg = ExceptionMessage(e);
    GravarLogErro(msg);
    MensagemDoLog(msg, windowTitle(), MB_ICONERROR);
  }
  VendaAberta = false;
  FecharStatus();
  fTimerMFe->start();
}

bool TfrmPrincipal::FormCloseQuery()
{
  const QList<QMdiSubWindow *> abertas = fArea->subWindowList();
  const auto ehLogin = [](QMdiSubWindow *s) {
    return s->widget() && s->widget()->inherits("TfrmLoginWindow");
  };
  if (abertas.isEmpty() || (abertas.size() == 1 && ehLogin(abertas.first())))
    return Mensagem(u"Deseja encerrar a aplicação?"_s, TituloAplicacao(), MB_ICONQUESTION | MB_YESNO) == IDYES;
  Mensagem(u"O sistema não pode ser encerrado.\rUma ou mais telas estão abertas."_s, windowTitle(),
           MB_ICONWARNING | MB_OK);
  return false;
}

void TfrmPrincipal::FormClose()
{
  if (ConfigIni && ConfigIni->TEF()->AtivarTEF() && tef::TEFAtivo()) {
    try {
      tef::TEFAtivo()->FinalizaDia();
    } catch (...) {
      // The day end of the card client is not needed to close.
    }
  }
  if (!ConfigIni || !ConfigIni->BackupAutomatico())
    return;
  QSqlDatabase &conexao = ConexaoDaJanela();
  const QDate hoje = vz::Today();
  TBackup backup;
  backup.SetConector(conexao);
  backup.SetLocal(ArquivoBackupAutomatico(PastaPrograma(), conexao.databaseName(), hoje));
  QDir().mkpath(QFileInfo(backup.Local()).absolutePath());
  backup.Execute(true);
  if (LembreteBackupDevido(conexao, hoje)) {
    if (TelaRegistrada(u"TfrmBackup"_s)) {
      AbrirTelaModal(u"TfrmBackup"_s, this);
    } else {
      TfrmBackup tela(this);
      tela.exec();
    }
  }
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
  if (!fPodeFechar) {
    bool pode = false;
    Proteger([&] { pode = FormCloseQuery(); });
    if (!pode) {
      event->ignore();
      return;
    }
    Proteger([this] { FormClose(); });
  }
  // The cash control holds the data module's connection: it ends with the window, while the
  // database driver is still there, not among the program's last destructors after it.
  TControleCaixa::DeleteInstance();
  event->accept();
}
