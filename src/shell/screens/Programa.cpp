#include "shell/screens/Programa.h"

#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "foundation/LabelStatus.h"
#include "core/Pastas.h"
#include "foundation/Segredo.h"
#include "foundation/screens/UfrmSelecaoEmpresa.h"
#include "platform/ui/DialogosQt.h"
#include "platform/ui/MDI.h"
#include "schema/BackupRestore.h"
#include "schema/DefVRZM.h"
#include "shell/ControleAcesso.h"
#include "shell/VerificacaoBanco.h"
#include "shell/screens/UfrmAbertura.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

namespace {

QString gArquivoAjuda;

// The installation's default sending account, written into a new installation's settings.
std::optional<TEmailPadrao> EmailPadraoInstalacao()
{
  const TIniFile ini(ArquivoInstalacao());
  const QString secao = QStringLiteral("EmailPadrao");
  if (!ini.SectionExists(secao))
    return std::nullopt;
  TEmailPadrao email;
  email.EmailRemetente = ini.ReadString(secao, QStringLiteral("EmailRemetente"), QString());
  email.UsuarioEmail = ini.ReadString(secao, QStringLiteral("UsuarioEmail"), email.EmailRemetente);
  email.SenhaEmail = ini.ReadString(secao, QStringLiteral("SenhaEmail"), QString());
  email.ServidorSMTP = ini.ReadString(secao, QStringLiteral("ServidorSMTP"), QString());
  return email;
}

} // namespace

QString ArquivoAjuda() { return gArquivoAjuda; }

std::unique_ptr<TfrmPrincipal> IniciarPrograma(TDM1 &dm)
{
  gArquivoAjuda = PastaPrograma() + QStringLiteral("Manual.chm");
  if (!QFileInfo::exists(gArquivoAjuda))
    gArquivoAjuda.clear();

  static std::unique_ptr<TMDI> mdi;
  TfrmAbertura abertura;
  abertura.show();
  SetLabelStatus(&abertura);
  // Until the animation has played once (a stuck one does not hold the start beyond 15 s). The
  // loop sleeps between the animation's frames; the timer wakes it to look at the bound.
  QElapsedTimer espera;
  espera.start();
  QTimer despertador;
  despertador.start(50);
  while (abertura.Tocando() && espera.elapsed() < 15000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  despertador.stop();
  QCoreApplication::setApplicationName(QStringLiteral("Vorda ZELM"));

  dm.EscolherEmpresa = [](QString &escolha) {
    TfrmSelecaoEmpresa janela;
    if (janela.exec() != QDialog::Accepted)
      return false;
    escolha = janela.Escolha();
    return true;
  };
  dm.CriarMDI = [] {
    mdi = std::make_unique<TMDI>();
    SetMDI(mdi.get());
  };
  TDefVRZM::DefinirProtecaoSegredo(ProtegerSegredo);
  DefinirDesligarBackupAutomatico([] {
    if (ConfigIni)
      ConfigIni->SetBackupAutomatico(false);
  });

  ChkBanco(dm);
  if (!dm.ConexaoOk()) {
    SetLabelStatus(static_cast<QObject *>(nullptr));
    return nullptr;
  }
  dm.CriaUpdateSQL();

  auto principal = std::make_unique<TfrmPrincipal>();
  if (MDI())
    MDI()->SetFormPai(principal->AreaMDI());
  principal->Inicio().FormCreate(EmailPadraoInstalacao());
  SetLabelStatus(static_cast<QObject *>(nullptr));
  // The access control; the first-start user and the log-in window come once the window shows.
  static std::unique_ptr<TControleAcesso> controle;
  controle = std::make_unique<TControleAcesso>(dm.FDConnection());
  principal->DefinirControle(controle.get());
  return principal;
}
