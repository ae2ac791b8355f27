// The main window's own commands: log-in and log-out, release tokens, the support's gate and
// WhatsApp, the price-checker file, a new company's file, the SAT/MFe maintenance, the update,
// backup, restore and about box, the VFP-e, the production gate and the access control's mail.
#include "shell/screens/UPrincipal.h"

#include "data/EmpresaAtual.h"
#include "foundation/CodigoSuporte.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/LogErro.h"
#include "core/Pastas.h"
#include "core/Sistema.h"
#include "platform/ui/MDI.h"
#include "schema/DefVRZM.h"
#include "schema/screens/UfrmBackup.h"
#include "schema/screens/UfrmRestore.h"
#include "shell/Atualizador.h"
#include "shell/ComandosPrincipal.h"
#include "shell/ControleAcesso.h"
#include "shell/EmailAcesso.h"
#include "shell/Servicos.h"
#include "platform/ui/RegistroTelas.h"
#include "shell/screens/UfrmAguardeDownload.h"
#include "shell/screens/UfrmSobre.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QSqlDatabase &ConexaoComandos()
{
  TDM1 *dm = TDM1::Instancia();
  if (!dm)
    throw Exception(u"TfrmPrincipal: o módulo de dados não foi criado."_s);
  return dm->FDConnection();
}

struct TCursorEsperaComando
{
  TCursorEsperaComando() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorEsperaComando() { QApplication::restoreOverrideCursor(); }
};

// The update check as both callers run it, with the program's own database version.
void VerificarAtualizacaoPrograma(QSqlDatabase &conexao, TTipoAtualizador tipo)
{
  TAtualizador atualizador;
  atualizador.SetConector(conexao);
  atualizador.SetVersaoBD(TDefVRZM::VersaoBDPrograma());
  atualizador.Execute(tipo);
}

} // namespace

void TfrmPrincipal::RegistrarComandosPrincipal()
{
  const std::pair<const char *, void (TfrmPrincipal::*)()> comandos[] = {
      {"LoginLogout1Click", &TfrmPrincipal::LoginLogout1Click},
      {"okenCliente1Click", &TfrmPrincipal::okenCliente1Click},
      {"okenDesconto1Click", &TfrmPrincipal::okenDesconto1Click},
      {"Configuraes1Click", &TfrmPrincipal::Configuraes1Click},
      {"imgWhatsClick", &TfrmPrincipal::imgWhatsClick},
      {"Gertec1Click", &TfrmPrincipal::Gertec1Click},
      {"NovaEmpresa1Click", &TfrmPrincipal::NovaEmpresa1Click},
      {"AtualizarSATMFe1Click", &TfrmPrincipal::AtualizarSATMFe1Click},
      {"ExtrairLogs1Click", &TfrmPrincipal::ExtrairLogs1Click},
      {"ComunicarCertificado1Click", &TfrmPrincipal::ComunicarCertificado1Click},
      {"Bloquear1Click", &TfrmPrincipal::Bloquear1Click},
      {"Desbloquear1Click", &TfrmPrincipal::Desbloquear1Click},
      {"ConsultarStatusOperacional1Click", &TfrmPrincipal::ConsultarStatusOperacional1Click},
      {"ConsultarSATMFe1Click", &TfrmPrincipal::ConsultarSATMFe1Click},
      {"esteFimaFim1Click", &TfrmPrincipal::esteFimaFim1Click},
      {"AtualizarSistema1Click", &TfrmPrincipal::AtualizarSistema1Click},
      {"Backup1Click", &TfrmPrincipal::Backup1Click},
      {"Restore1Click", &TfrmPrincipal::Restore1Click},
      {"Sobre1Click", &TfrmPrincipal::Sobre1Click},
      {"ransmitirVFPe1Click", &TfrmPrincipal::ransmitirVFPe1Click},
      {"Produo1Click", &TfrmPrincipal::Produo1Click},
  };
  for (const auto &[nome, metodo] : comandos)
    RegistrarComando(QLatin1String(nome), [this, m = metodo] { (this->*m)(); });
  RegistrarComando(u"SairClick"_s, [this] { close(); });

  // The start-up steps: the access control's mail and the daily update check. A failure of
  // either is told and logged; the start-up goes on.
  servicos::RegistrarConfiguracaoEmail([this](QSqlDatabase &) { Proteger([this] { Email(); }); });
  servicos::RegistrarVerificacaoAtualizacao([this](QSqlDatabase &conexao) {
    Proteger([&conexao] { VerificarAtualizacaoPrograma(conexao, TTipoAtualizador::Automatica); });
  });
  DefinirJanelaAguardeAtualizacao([this] { return std::make_unique<TfrmAguardeDownload>(this); });
  DefinirAvisoUsuario([](TEventoUsuario evento, const TUsuarioAcesso &usuario, const QString &perfil) {
    try {
      EmailAcesso().Enviar(evento, usuario, perfil);
    } catch (const std::exception &e) {
      const QString msg = u"Email"_s + ExceptionMessage(e);
      GravarLogErro(msg);
      MensagemDoLog(msg, u"Email"_s, MB_ICONINFORMATION);
    }
  });
  if (!TelaRegistrada(u"TfrmRestore"_s))
    RegistrarTela(u"TfrmRestore"_s, [](QWidget *pai) -> QWidget * { return new TfrmRestore(pai); });
}

void TfrmPrincipal::AbrirTelaDisponivel(const QString &classe)
{
  if (!TelaRegistrada(classe)) {
    Mensagem(u"A tela "_s + classe + u" não está disponível nesta instalação."_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  AbrirNaFrente(classe);
}

void TfrmPrincipal::LoginLogout1Click()
{
  Logoff();
  MontaBotao();
  fPaineis[0]->setText(Empresa().RazaoSocial);
  fTimer1->start();
}

void TfrmPrincipal::Token(const QString &chave, const QString &rotulo)
{
  const QString token = TokenLiberacao(ConexaoComandos(), chave);
  QFont fonte = font();
  fonte.setPointSize(12);
  MensagemTempo(rotulo + u'\r' + token, windowTitle(), 10, fonte, 3, false);
}

void TfrmPrincipal::okenCliente1Click() { Token(u"SenhaCliente"_s, u"Token para liberação do Cliente:"_s); }

void TfrmPrincipal::okenDesconto1Click() { Token(u"SenhaDesconto"_s, u"Token para liberação do Desconto:"_s); }

void TfrmPrincipal::Configuraes1Click()
{
  if (MDI() && MDI()->FindForm(u"TfrmConfiguracoes"_s, QString()))
    return;
  // The day's support code guards the connection and fiscal settings; the support works by it.
  if (!SolicitarSenhaSuporte())
    return;
  AbrirTelaDisponivel(u"TfrmConfiguracoes"_s);
}

void TfrmPrincipal::imgWhatsClick() { QDesktopServices::openUrl(EnderecoWhatsApp(ConexaoComandos())); }

void TfrmPrincipal::Gertec1Click()
{
  std::unique_ptr<ITerminalConsulta> terminal = servicos::CriarTerminalConsulta(ConexaoComandos());
  MensagemTempo(u"O arquivo deve ser salvo dento de uma pasta específica do sistema ServUni.\r"
                "Normalmente esta pasta se encontra em: C:\\Program Files (x86)\\Gertec\\ServUni2\\BD"_s,
                u"Arquivo para terminal de consulta"_s, 2, std::nullopt, 0, false);
  QString pasta = QDir(GetPastaProgramFilesX86()).filePath(u"Gertec/ServUni2/BD"_s);
  if (!QFileInfo(pasta).isDir())
    pasta = QDir::homePath();
  const QString arquivo = Dialogos().SalvarArquivo(u"Arquivo para terminal de consulta de preço"_s,
                                                   QDir(pasta).filePath(u"PRICETAB.TXT"_s), u"arquivo texto (*.txt)"_s);
  if (arquivo.isEmpty())
    return;
  const TReturnBoolean r = terminal->Salvar(QFileInfo(arquivo).absolutePath());
  Mensagem(r.Mensage, windowTitle(), r.HasError ? MB_ICONERROR : MB_ICONINFORMATION);
}

void TfrmPrincipal::NovaEmpresa1Click()
{
  const QString base =
      Dialogos().AbrirArquivo(u"Selecione o arquivo de base"_s, PastaPrograma(), u"Configuração (*.cfg)"_s);
  if (base.isEmpty())
    return;
  // The name becomes part of a file name beside the program: blanks, folders, ".." and control
  // characters are asked again.
  QString nome;
  do {
    QString digitado;
    if (!Dialogos().InputTexto(windowTitle(), u"Informe resumidamente o nome da empresa"_s, digitado))
      return;
    nome = digitado.trimmed();
  } while (!NomeEmpresaAceito(nome));
  try {
    CriarArquivoEmpresa(base, ArquivoNovaEmpresa(nome));
  } catch (const std::exception &e) {
    Mensagem(u"Não foi possível criar o arquivo da empresa.\r"_s + ExceptionMessage(e), windowTitle(), MB_ICONERROR);
    return;
  }
  Mensagem(u"Arquivo de empresa criado com sucesso!\rPor favor use o Gerenciador do Vorda para configurar o arquivo."_s,
           windowTitle(), MB_ICONINFORMATION);
}

void TfrmPrincipal::ComandoSat(const QString &nome, const std::function<void(ISat &)> &acao)
{
  try {
    ISat *sat = servicos::SatAtivo();
    if (!sat)
      throw Exception(u"Nenhum SAT/MFe configurado nesta estação."_s);
    acao(*sat);
  } catch (const std::exception &e) {
    throw Exception(ErroComandoSat(nome, ExceptionMessage(e)));
  }
}

void TfrmPrincipal::AtualizarSATMFe1Click()
{
  ComandoSat(u"AtualizarSAT"_s, [this](ISat &sat) {
    if (Mensagem(u"Deseja atualizar o software básico do SAT?"_s, windowTitle(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return;
    Mensagem(sat.AtualizarSoftwareSAT(), windowTitle(), MB_OK);
  });
}

void TfrmPrincipal::ExtrairLogs1Click()
{
  ComandoSat(u"ExtrairLogs"_s, [this](ISat &sat) {
    const QString arquivo =
        Dialogos().SalvarArquivo(QString(), QDir(PastaPrograma()).filePath(u"SAT_LOG.txt"_s), u"txt (*.txt)"_s);
    if (arquivo.isEmpty())
      return;
    sat.ExtrairLogs(arquivo);
    Mensagem(u"Log extraido."_s, windowTitle(), MB_OK);
  });
}

void TfrmPrincipal::ComunicarCertificado1Click()
{
  ComandoSat(u"ComunicarCertificado"_s, [](ISat &sat) {
    const QString arquivo =
        Dialogos().AbrirArquivo(QString(), PastaPrograma(), u"Certificado (*.cer);;Arquivo Texto (*.txt)"_s);
    if (arquivo.isEmpty())
      return;
    sat.ComunicarSertificado(arquivo);
  });
}

void TfrmPrincipal::Bloquear1Click()
{
  ComandoSat(u"Bloquear"_s, [this](ISat &sat) {
    if (Mensagem(u"Deseja bloquear o SAT?"_s, windowTitle(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return;
    sat.BloquearSat();
    Mensagem(LinhaRespostaSat(sat.GetResposta()), windowTitle(), MB_OK);
  });
}

void TfrmPrincipal::Desbloquear1Click()
{
  ComandoSat(u"Desbloquear"_s, [this](ISat &sat) {
    if (Mensagem(u"Deseja desbloquear o SAT?"_s, windowTitle(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return;
    sat.DesbloquearSat();
    Mensagem(LinhaRespostaSat(sat.GetResposta()), windowTitle(), MB_OK);
  });
}

void TfrmPrincipal::ConsultarStatusOperacional1Click()
{
  ComandoSat(u"ConsultarStatusOperacional"_s, [](ISat &sat) {
    Mensagem(TextoStatusOperacional(sat.GetStatusOperacional()), u"Retorno do status operacional"_s,
             MB_ICONINFORMATION);
  });
}

void TfrmPrincipal::ConsultarSATMFe1Click()
{
  ComandoSat(u"ConsultarSATMFe"_s, [this](ISat &sat) { Mensagem(sat.ConsultarSat(), windowTitle(), MB_OK); });
}

void TfrmPrincipal::esteFimaFim1Click()
{
  ComandoSat(u"TesteFimaFim"_s, [this](ISat &sat) {
    if (Mensagem(u"Deseja executar o Teste Fim a Fim?"_s, windowTitle(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return;
    sat.TesteFimAFim();
    Mensagem(LinhaRespostaSat(sat.GetResposta()), windowTitle(), MB_OK);
  });
}

void TfrmPrincipal::AtualizarSistema1Click()
{
  TCursorEsperaComando cursor;
  VerificarAtualizacaoPrograma(ConexaoComandos(), TTipoAtualizador::Manual);
}

void TfrmPrincipal::Backup1Click()
{
  if (TelaRegistrada(u"TfrmBackup"_s)) {
    AbrirTelaModal(u"TfrmBackup"_s, this);
    return;
  }
  TfrmBackup tela(this);
  tela.exec();
}

void TfrmPrincipal::Restore1Click() { AbrirTela(u"TfrmRestore"_s); }

void TfrmPrincipal::Sobre1Click()
{
  TfrmSobre tela(this);
  tela.exec();
}

void TfrmPrincipal::ransmitirVFPe1Click()
{
  if (!TelaRegistrada(u"TfrmEnviaVFPe"_s)) {
    Mensagem(u"A tela TfrmEnviaVFPe não está disponível nesta instalação."_s, windowTitle(), MB_ICONINFORMATION);
    return;
  }
  AbrirTelaModal(u"TfrmEnviaVFPe"_s, this);
}

void TfrmPrincipal::Produo1Click()
{
  if (!ModuloProducaoAtivo(ConexaoComandos())) {
    Mensagem(TextoModuloProducaoDesligado(), windowTitle(), MB_ICONINFORMATION);
    return;
  }
  AbrirTelaDisponivel(u"TlstProducaoLancamento"_s);
}

void TfrmPrincipal::Email() { ConfigurarEmailAcesso(ConexaoComandos()); }
