#include "shell/screens/UPrincipalInicio.h"

#include "shell/screens/UPrincipal.h"

#include "data/EmpresaAtual.h"
#include "schema/tables/UDefEmpresa.h"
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
#include "payments/tef/TEF.h"
#include "platform/ui/MDI.h"
#include "schema/DefVRZM.h"
#include "schema/screens/UfrmBackup.h"
#include "shell/ControleAcesso.h"
#include "shell/Inicio.h"
#include "shell/Servicos.h"
#include "shell/TabelaIBPT.h"
#include "platform/ui/RegistroTelas.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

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

QTimer *NovoTimerPrincipal(QObject *pai, const QString &nome, int intervalo)
{
  auto *t = new QTimer(pai);
  t->setObjectName(nome);
  t->setInterval(intervalo);
  return t;
}

} // namespace

TInicioPrincipal::TInicioPrincipal(TfrmPrincipal &janela) : fJanela(janela)
{
  fTimerInicio = NovoTimerPrincipal(&janela, u"TimerInicio"_s, 1);
  fTimerInicio->setSingleShot(true);
  QObject::connect(fTimerInicio, &QTimer::timeout, &janela, [this] { fJanela.Proteger([this] { TimerInicioTimer(); }); });
  fTimer1 = NovoTimerPrincipal(&janela, u"Timer1"_s, 1000);
  QObject::connect(fTimer1, &QTimer::timeout, &janela, [this] { fJanela.Proteger([this] { Timer1Timer(); }); });
  fTimerChkSincronizacao = NovoTimerPrincipal(&janela, u"TimerChkSincronizacao"_s, 3600000);
  QObject::connect(fTimerChkSincronizacao, &QTimer::timeout, &janela, [this] { TimerChkSincronizacaoTimer(); });
  fTimerMFe = NovoTimerPrincipal(&janela, u"TimerMFe"_s, 1800000);
  QObject::connect(fTimerMFe, &QTimer::timeout, &janela, [this] { TimerMFeTimer(); });
  fTimerVerificarNotas = NovoTimerPrincipal(&janela, u"TimerVerificarNotas"_s, 1);
  QObject::connect(fTimerVerificarNotas, &QTimer::timeout, &janela,
                   [this] { fJanela.Proteger([this] { TimerVerificarNotasTimer(); }); });
}

void TInicioPrincipal::FormCreate(const std::optional<TEmailPadrao> &email)
{
  fRegistrosPendentes = 0;
  fIniciar = true;
  fJanela.Proteger([&] {
    QSqlDatabase &conexao = ConexaoDaJanela();
    CopiarEmpresa(conexao);
    TDefVRZM::ConfigInicial(conexao, email);
    AtualizarStatus(u"Criando: "_s + fJanela.windowTitle());
    ServidorSecundario = LerServidorSecundario(conexao);
    AtualizarIBPTNaPartida(conexao, ConectadoInternet(), vz::Today(), Empresa().UF, ServidorSecundario,
                           kTempoLimiteIBPT, [](const QString &t) { AtualizarStatus(t); });
  });
}

void TInicioPrincipal::FormShow()
{
  UsuarioLogado = NomeOperadorLogado;
  if (fIniciar) {
    fIniciar = false;
    fTimerInicio->start();
  }
}

void TInicioPrincipal::FormActivate() { UsuarioLogado = NomeOperadorLogado; }

void TInicioPrincipal::TimerInicioTimer()
{
  fTimerInicio->stop();
  tef::SetTEFAtivo(nullptr);
  servicos::SetSatAtivo(nullptr);
  fJanela.setWindowTitle(fJanela.windowTitle() + u' ' + VersaoPrograma());
  fJanela.Painel(0)->setText(Empresa().RazaoSocial);
  const QString fundo = QDir(PastaPrograma()).filePath(u"Imagens/fundo.bmp"_s);
  if (QFileInfo::exists(fundo))
    fJanela.Image1()->setPixmap(QPixmap(fundo));
  if (MDI())
    MDI()->SetFormPai(fJanela.AreaMDI());
  QSqlDatabase &conexao = ConexaoDaJanela();
  if (fJanela.Controle()) {
    try {
      fJanela.Controle()->CriarUsuarioInicial();
    } catch (const std::exception &e) {
      // The log-in window still opens: the message says what the installation lacks.
      Mensagem(ExceptionMessage(e), fJanela.windowTitle(), MB_ICONERROR);
    }
    fJanela.Logoff();
  }
  servicos::ConfigurarEmail(conexao);
  fJanela.MontaBotao();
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

void TInicioPrincipal::Timer1Timer()
{
  if (MDI() && MDI()->FindForm(u"TfrmLoginWindow"_s, QString()))
    return;
  fTimer1->stop();
  fJanela.MontaBotao();
  UsuarioLogado = NomeOperadorLogado;
  fJanela.Painel(1)->setText(u" Operador: "_s + NomeOperadorLogado);
  // Started from a launcher nobody reads the run script's lines: the owner learns here that the
  // company is still the installation's placeholder, and where it is given.
  if (const QStringList chaves = ChavesEmpresaProvisoria(Empresa().RazaoSocial, Empresa().NomeFantasia, Empresa().CNPJ);
      !chaves.isEmpty() && !Empresa().RazaoSocial.isEmpty())
    Mensagem(AvisoEmpresaProvisoria(chaves), fJanela.windowTitle(), MB_ICONWARNING);
  TimerVerificarNotasTimer();
  switch (ConfigIni ? ConfigIni->TelaInicial() : 0) {
  case 1:
    fJanela.Clicar(u"VendaBalcao1"_s);
    break;
  case 2:
    fJanela.Clicar(u"Ocupacao1"_s);
    break;
  default:
    break;
  }
}

void TInicioPrincipal::TimerVerificarNotasTimer()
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

void TInicioPrincipal::TimerChkSincronizacaoTimer()
{
  fTimerChkSincronizacao->stop();
  try {
    const TSituacaoSincronizacao s = LerSincronizacao(ConexaoDaJanela(), vz::Now());
    if (s.UltimaSinc) {
      fTimerChkSincronizacao->setInterval(s.ProximoIntervalo);
      fRegistrosPendentes = s.Parada ? s.QtdePendentes : 0;
      if (s.Parada)
        MensagemTempo(TextoSincronizacaoParada(s.QtdePendentes), u"Sincronização parada"_s, 5, std::nullopt, 0, false);
      fJanela.Painel(2)->update();
      fJanela.statusBar()->repaint();
    }
  } catch (const std::exception &e) {
    const QString msg = ExceptionMessage(e);
    GravarLogErro(msg);
    MensagemDoLog(msg, fJanela.windowTitle(), MB_ICONERROR);
  }
  fTimerChkSincronizacao->start();
}

void TInicioPrincipal::StatusBar1DrawPanel(QPainter &painter, const QRect &rect) const
{
  if (fRegistrosPendentes < 1) {
    painter.fillRect(rect, fJanela.statusBar()->palette().color(QPalette::Window));
    return;
  }
  // $4F4FFF in the blue-green-red order of the stored colour.
  painter.fillRect(rect, QColor(255, 79, 79));
  painter.setPen(fJanela.palette().color(QPalette::WindowText));
  painter.setFont(fJanela.font());
  const QFontMetrics m(fJanela.font());
  painter.drawText(QPoint(rect.left() + fJanela.font().pointSize(), rect.top() + 1 + m.ascent()),
                   TextoPainelSincronizacao(fRegistrosPendentes));
}

void TInicioPrincipal::TimerMFeTimer()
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
    MensagemDoLog(msg, fJanela.windowTitle(), MB_ICONERROR);
  }
  VendaAberta = false;
  FecharStatus();
  fTimerMFe->start();
}

bool TInicioPrincipal::FormCloseQuery() const
{
  const QList<QMdiSubWindow *> abertas = fJanela.AreaMDI()->subWindowList();
  const auto ehLogin = [](QMdiSubWindow *s) {
    return s->widget() && s->widget()->inherits("TfrmLoginWindow");
  };
  if (abertas.isEmpty() || (abertas.size() == 1 && ehLogin(abertas.first())))
    return Mensagem(u"Deseja encerrar a aplicação?"_s, TituloAplicacao(), MB_ICONQUESTION | MB_YESNO) == IDYES;
  Mensagem(u"O sistema não pode ser encerrado.\rUma ou mais telas estão abertas."_s, fJanela.windowTitle(),
           MB_ICONWARNING | MB_OK);
  return false;
}

void TInicioPrincipal::FormClose()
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
  FazerBackupAutomatico(conexao, PastaPrograma(), hoje);
  if (LembreteBackupDevido(conexao, hoje)) {
    if (TelaRegistrada(u"TfrmBackup"_s)) {
      AbrirTelaModal(u"TfrmBackup"_s, &fJanela);
    } else {
      TfrmBackup tela(&fJanela);
      tela.exec();
    }
  }
}

