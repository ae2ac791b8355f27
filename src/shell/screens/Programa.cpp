#include "shell/screens/Programa.h"

#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"
#include "foundation/IniFile.h"
#include "foundation/Instalacao.h"
#include "foundation/LabelStatus.h"
#include "foundation/Pastas.h"
#include "foundation/Segredo.h"
#include "foundation/screens/UfrmSelecaoEmpresa.h"
#include "platform/db/Transacao.h"
#include "platform/ui/DialogosQt.h"
#include "platform/ui/MDI.h"
#include "schema/BackupRestore.h"
#include "schema/DefVRZM.h"
#include "shell/ControleAcesso.h"
#include "shell/screens/UfrmAbertura.h"

#include <QApplication>
#include <QFileInfo>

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
  QCoreApplication::setApplicationName(QStringLiteral("Vorda ZELM"));
  gArquivoAjuda = PastaPrograma() + QStringLiteral("Manual.chm");
  if (!QFileInfo::exists(gArquivoAjuda))
    gArquivoAjuda.clear();

  static std::unique_ptr<TMDI> mdi;
  TfrmAbertura abertura;
  abertura.show();
  SetLabelStatus(abertura.Label1());
  QCoreApplication::processEvents();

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

  dm.ChkBanco();
  SetLabelStatus(static_cast<QObject *>(nullptr));
  if (!dm.ConexaoOk())
    return nullptr;

  auto principal = std::make_unique<TfrmPrincipal>();
  if (MDI())
    MDI()->SetFormPai(principal->AreaMDI());
  TDefVRZM::ConfigInicial(dm.FDConnection(), EmailPadraoInstalacao());
  // The start-up's reads end here: an open transaction would hold metadata locks that freeze
  // another station's upgrade, backup or restore while this one sits idle.
  dm.FDConnection().rollback();
  // The access control: the first-start user when there is none, then the log-in window.
  static std::unique_ptr<TControleAcesso> controle;
  controle = std::make_unique<TControleAcesso>(dm.FDConnection());
  principal->IniciarAcesso(controle.get());
  EncerrarLeitura(dm.FDConnection());
  return principal;
}
