#pragma once
// The fixture of the main window's commands: a database with the schema, the data module on it,
// the station's configuration file and the installation file in a folder of the test's own, a
// main window under a form registry, and a second connection that plays another station.
#include "core/Cifra.h"
#include "foundation/ConfigIni.h"
#include "foundation/ConfigSecoes.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "platform/db/Conexao.h"
#include "platform/ui/MDI.h"
#include "shell/Servicos.h"
#include "shell/screens/UPrincipal.h"
#include "support/ApoioDM1.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <memory>

namespace comandosteste {

inline void ProcessarComandos()
{
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class AmbienteComandos
{
public:
  QTemporaryDir Home;
  vztest::TestDb Db;
  std::unique_ptr<TDM1> DM;
  std::unique_ptr<TMDI> Mdi;
  TfrmPrincipal *Janela = nullptr;
  // Another station on the same database.
  QSqlDatabase Outra;

  void Iniciar()
  {
    qputenv("VZ_HOME", Home.path().toUtf8());
    Db.Apagar();
    SchemaPronto(Db.Nome());
    const TParametrosConexao p = Db.Parametros();
    DM = DM1NoBanco(p);
    Outra = AbrirConexao(p);
    SetArquivoConfiguracao(QDir(Home.path()).filePath(QStringLiteral("VRZM.cfg")));
    TConfigIni::DeleteInstance();
    ConfigIni = TConfigIni::GetInstance();
    RecarregarAlfabetosCifra();
    NovaJanela();
  }
  void Terminar()
  {
    NovaJanela(false);
    servicos::ReiniciarParaTestes();
    TConfigIni::DeleteInstance();
    ConfigIni = nullptr;
    SetArquivoConfiguracao(QString());
    FecharConexao(Outra);
    DM.reset();
  }
  void NovaJanela(bool criar = true)
  {
    if (Janela) {
      for (QMdiSubWindow *s : Janela->AreaMDI()->subWindowList())
        s->close();
      ProcessarComandos();
      delete Janela;
      Janela = nullptr;
    }
    SetMDI(nullptr);
    Mdi.reset();
    if (!criar)
      return;
    Mdi = std::make_unique<TMDI>();
    Janela = new TfrmPrincipal;
    Janela->resize(1100, 700);
    Mdi->SetFormPai(Janela->AreaMDI());
    SetMDI(Mdi.get());
  }
  QSqlDatabase &Conexao() { return DM->FDConnection(); }
  // A setting written and committed by this station.
  void Config(const QString &grupo, const QString &chave, const QVariant &valor)
  {
    SetConfig(grupo, chave, valor, Conexao(), true);
  }
  // What another station reads now.
  QString ConfigOutra(const QString &grupo, const QString &chave)
  {
    const QString v = GetConfig(grupo, chave, QStringLiteral("<nenhum>"), Outra).toString();
    Outra.rollback();
    return v;
  }
  void Instalacao(const QString &secao, const QString &chave, const QString &valor)
  {
    TIniFile ini(ArquivoInstalacao());
    ini.WriteString(secao, chave, valor);
    ini.Gravar();
  }
};

} // namespace comandosteste
