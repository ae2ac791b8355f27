#include "shell/screens/UPrincipalComandos.h"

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

} // namespace

TComandosPrincipal::TComandosPrincipal(TfrmPrincipal &janela) : fJanela(janela) {}

void TComandosPrincipal::Registrar()
{
  const std::pair<const char *, void (TComandosPrincipal::*)()> comandos[] = {
      {"LoginLogout1Click", &TComandosPrincipal::LoginLogout1Click},
      {"okenCliente1Click", &TComandosPrincipal::okenCliente1Click},
      {"okenDesconto1Click", &TComandosPrincipal::okenDesconto1Click},
      {"Configuraes1Click", &TComandosPrincipal::Configuraes1Click},
      {"imgWhatsClick", &TComandosPrincipal::imgWhatsClick},
      {"Gertec1Click", &TComandosPrincipal::Gertec1Click},
      {"NovaEmpresa1Click", &TComandosPrincipal::NovaEmpresa1Click},
      {"AtualizarSATMFe1Click", &TComandosPrincipal::AtualizarSATMFe1Click},
      {"ExtrairLogs1Click", &TComandosPrincipal::ExtrairLogs1Click},
      {"ComunicarCertificado1Click", &TComandosPrincipal::ComunicarCertificado1Click},
      {"Bloquear1Click", &TComandosPrincipal::Bloquear1Click},
      {"Desbloquear1Click", &TComandosPrincipal::Desbloquear1Click},
      {"ConsultarStatusOperacional1Click", &TComandosPrincipal::ConsultarStatusOperacional1Click},
      {"ConsultarSATMFe1Click", &TComandosPrincipal::ConsultarSATMFe1Click},
      {"esteFimaFim1Click", &TComandosPrincipal::esteFimaFim1Click},
      {"AtualizarSistema1Click", &TComandosPrincipal::AtualizarSistema1Click},
      {"Backup1Click", &TComandosPrincipal::Backup1Click},
      {"Restore1Click", &TComandosPrincipal::Restore1Click},
      {"Sobre1Click", &TComandosPrincipal::Sobre1Click},
      {"ransmitirVFPe1Click", &TComandosPrincipal::ransmitirVFPe1Click},
      {"Produo1Click", &TComandosPrincipal::Produo1Click},
  };
  for (const auto &[nome, metodo] : comandos)
    RegistrarComando(QLatin1String(nome), [this, m = metodo] { (this->*m)(); });
  RegistrarComando(u"SairClick"_s, [this] { fJanela.close(); });

  // The start-up steps: the access control's mail and the daily update check. A failure of
  // either is told and logged; the start-up goes on.
  servicos::RegistrarConfiguracaoEmail([this](QSqlDatabase &) { fJanela.Proteger([this] { Email(); }); });
  servicos::RegistrarVerificacaoAtualizacao([this](QSqlDatabase &conexao) {
    fJanela.Proteger([&conexao] { VerificarAtualizacaoPrograma(conexao, TTipoAtualizador::Automatica); });
  });
  DefinirJanelaAguardeAtualizacao([this] { return std::make_unique<TfrmAguardeDownload>(&fJanela); });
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

void TComandosPrincipal::AbrirTelaDisponivel(const QString &classe)
{
  if (!TelaRegistrada(classe)) {
    Mensagem(u"A tela "_s + classe + u" não está disponível nesta instalação."_s, fJanela.windowTitle(), MB_ICONINFORMATION);
    return;
  }
  fJanela.AbrirNaFrente(classe);
}

void TComandosPrincipal::LoginLogout1Click()
{
  fJanela.Logoff();
  fJanela.MontaBotao();
  fJanela.Painel(0)->setText(Empresa().RazaoSocial);
  fJanela.Timer1()->start();
}

void TComandosPrincipal::Token(const QString &chave, const QString &rotulo)
{
  const QString token = TokenLiberacao(ConexaoComandos(), chave);
  QFont fonte = fJanela.font();
  fonte.setPointSize(12);
  MensagemTempo(rotulo + u'\r' + token, fJanela.windowTitle(), 10, fonte, 3, false);
}

void TComandosPrincipal::okenCliente1Click() { Token(u"SenhaCliente"_s, u"Token para liberação do Cliente:"_s); }

void TComandosPrincipal::okenDesconto1Click() { Token(u"SenhaDesconto"_s, u"Token para liberação do Desconto:"_s); }

void TComandosPrincipal::Configuraes1Click()
{
  if (MDI() && MDI()->FindForm(u"TfrmConfiguracoes"_s, QString()))
    return;
  // The day's support code guards the connection and fiscal settings; the support works by it.
  if (!SolicitarSenhaSuporte())
    return;
  AbrirTelaDisponivel(u"TfrmConfiguracoes"_s);
}

void TComandosPrincipal::imgWhatsClick() { QDesktopServices::openUrl(EnderecoWhatsApp(ConexaoComandos())); }

void TComandosPrincipal::Gertec1Click()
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
  Mensagem(r.Mensage, fJanela.windowTitle(), r.HasError ? MB_ICONERROR : MB_ICONINFORMATION);
}

void TComandosPrincipal::NovaEmpresa1Click()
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
    if (!Dialogos().InputTexto(fJanela.windowTitle(), u"Informe resumidamente o nome da empresa"_s, digitado))
      return;
    nome = digitado.trimmed();
  } while (!NomeEmpresaAceito(nome));
  try {
    CriarArquivoEmpresa(base, ArquivoNovaEmpresa(nome));
  } catch (const std::exception &e) {
    Mensagem(u"Não foi possível criar o arquivo da empresa.\r"_s + ExceptionMessage(e), fJanela.windowTitle(), MB_ICONERROR);
    return;
  }
  Mensagem(u"Arquivo de empresa criado com sucesso!\rPor favor use o Gerenciador do Vorda para configurar o arquivo."_s,
           fJanela.windowTitle(), MB_ICONINFORMATION);
}

void TComandosPrincipal::ComandoSat(const QString &nome, const std::function<void(ISat &)> &acao)
{
  try {
    ISat *sat = servicos::SatAtivo();
    if (!sat)
      throw Exception(kSemSatConfigurado);
    acao(*sat);
  } catch (const std::exception &e) {
    throw Exception(ErroComandoSat(nome, ExceptionMessage(e)));
  }
}

void TComandosPrincipal::AtualizarSATMFe1Click()
{
  ComandoSat(u"AtualizarSAT"_s, [this](ISat &sat) {
    if (Mensagem(u"Deseja atualizar o software básico do SAT?"_s, fJanela.windowTitle(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return;
    Mensagem(sat.AtualizarSoftwareSAT(), fJanela.windowTitle(), MB_OK);
  });
}

void TComandosPrincipal::ExtrairLogs1Click()
{
  ComandoSat(u"ExtrairLogs"_s, [this](ISat &sat) {
    const QString arquivo =
        Dialogos().SalvarArquivo(QString(), QDir(PastaPrograma()).filePath(u"SAT_LOG.txt"_s), u"txt (*.txt)"_s);
    if (arquivo.isEmpty())
      return;
    sat.ExtrairLogs(arquivo);
    Mensagem(u"Log extraido."_s, fJanela.windowTitle(), MB_OK);
  });
}

void TComandosPrincipal::ComunicarCertificado1Click()
{
  ComandoSat(u"ComunicarCertificado"_s, [](ISat &sat) {
    const QString arquivo =
        Dialogos().AbrirArquivo(QString(), PastaPrograma(), u"Certificado (*.cer);;Arquivo Texto (*.txt)"_s);
    if (arquivo.isEmpty())
      return;
    sat.ComunicarSertificado(arquivo);
  });
}

void TComandosPrincipal::Bloquear1Click()
{
  ComandoSat(u"Bloquear"_s, [this](ISat &sat) {
    if (Mensagem(u"Deseja bloquear o SAT?"_s, fJanela.windowTitle(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return;
    sat.BloquearSat();
    Mensagem(LinhaRespostaSat(sat.GetResposta()), fJanela.windowTitle(), MB_OK);
  });
}

void TComandosPrincipal::Desbloquear1Click()
{
  ComandoSat(u"Desbloquear"_s, [this](ISat &sat) {
    if (Mensagem(u"Deseja desbloquear o SAT?"_s, fJanela.windowTitle(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return;
    sat.DesbloquearSat();
    Mensagem(LinhaRespostaSat(sat.GetResposta()), fJanela.windowTitle(), MB_OK);
  });
}

void TComandosPrincipal::ConsultarStatusOperacional1Click()
{
  ComandoSat(u"ConsultarStatusOperacional"_s, [](ISat &sat) {
    Mensagem(TextoStatusOperacional(sat.GetStatusOperacional()), u"Retorno do status operacional"_s,
             MB_ICONINFORMATION);
  });
}

void TComandosPrincipal::ConsultarSATMFe1Click()
{
  ComandoSat(u"ConsultarSATMFe"_s, [this](ISat &sat) { Mensagem(sat.ConsultarSat(), fJanela.windowTitle(), MB_OK); });
}

void TComandosPrincipal::esteFimaFim1Click()
{
  ComandoSat(u"TesteFimaFim"_s, [this](ISat &sat) {
    if (Mensagem(u"Deseja executar o Teste Fim a Fim?"_s, fJanela.windowTitle(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return;
    sat.TesteFimAFim();
    Mensagem(LinhaRespostaSat(sat.GetResposta()), fJanela.windowTitle(), MB_OK);
  });
}

void TComandosPrincipal::AtualizarSistema1Click()
{
  TCursorEsperaComando cursor;
  VerificarAtualizacaoPrograma(ConexaoComandos(), TTipoAtualizador::Manual);
}

void TComandosPrincipal::Backup1Click()
{
  if (TelaRegistrada(u"TfrmBackup"_s)) {
    AbrirTelaModal(u"TfrmBackup"_s, &fJanela);
    return;
  }
  TfrmBackup tela(&fJanela);
  tela.exec();
}

void TComandosPrincipal::Restore1Click() { AbrirTela(u"TfrmRestore"_s); }

void TComandosPrincipal::Sobre1Click()
{
  TfrmSobre tela(&fJanela);
  tela.exec();
}

void TComandosPrincipal::ransmitirVFPe1Click()
{
  if (!TelaRegistrada(u"TfrmEnviaVFPe"_s)) {
    Mensagem(u"A tela TfrmEnviaVFPe não está disponível nesta instalação."_s, fJanela.windowTitle(), MB_ICONINFORMATION);
    return;
  }
  AbrirTelaModal(u"TfrmEnviaVFPe"_s, &fJanela);
}

void TComandosPrincipal::Produo1Click()
{
  if (!ModuloProducaoAtivo(ConexaoComandos())) {
    Mensagem(TextoModuloProducaoDesligado(), fJanela.windowTitle(), MB_ICONINFORMATION);
    return;
  }
  AbrirTelaDisponivel(u"TlstProducaoLancamento"_s);
}

void TComandosPrincipal::Email() { ConfigurarEmailAcesso(ConexaoComandos()); }
