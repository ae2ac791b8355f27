#include "shell/VerificacaoBanco.h"

#include "core/Cifra.h"
#include "foundation/CaixaEstacao.h"
#include "foundation/ConfigIni.h"
#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Dialogos.h"
#include "core/Exceptions.h"
#include "core/Instalacao.h"
#include "foundation/LabelStatus.h"
#include "core/Sistema.h"
#include "payments/ControleCaixa.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "schema/DefVRZM.h"
#include "schema/tables/UDefEmpresa.h"
#include "shell/Atualizador.h"

#include <QCoreApplication>

namespace {

// The steps both programs share; the schema steps and the cash register only with estrutura.
void VerificarBancoPrograma(TDM1 &dm, bool estrutura)
{
  QSqlDatabase &fConexao = dm.FDConnection();
  dm.SetConexaoOk(false);
  try {
    SetChaveCifra(CalcularChaveCifra(GetCOD(QCoreApplication::applicationFilePath())));

    QString escolha;
    if (!dm.EscolherEmpresa || !dm.EscolherEmpresa(escolha))
      return;
    SetArquivoConfiguracao(escolha);
    TConfigIni::DeleteInstance();
    ConfigIni = TConfigIni::GetInstance();

    if (ConfigIni->NewConfig())
      SemearServidor(*ConfigIni, ConexaoPadrao());
    dm.SetConexaoOk(true);
    dm.PrimaryViolationCount = 0;

    AtualizarStatus(QStringLiteral("Estabelecendo Conexão"));
    fConexao.close();
    const TConectorZeos *servidor = ConfigIni->ConectorServidor();
    fConexao.setDatabaseName(servidor->Database());
    fConexao.setPassword(servidor->Password());
    fConexao.setPort(servidor->Port());
    fConexao.setHostName(servidor->HostName());
    fConexao.setUserName(servidor->User());
    fConexao.setConnectOptions(OpcoesConexao());

    AtualizarStatus(QStringLiteral("Verificando versão do banco de dados"));
    if (!VerificarVersaoMySQL(fConexao)) {
      dm.SetConexaoOk(false);
      return;
    }

    if (estrutura && !ConfigIni->Sincronizar()) {
      int qtdeServ = 1;
      try {
        dm.AbrirConexao();
        qtdeServ = GetConfig(QStringLiteral("MYSQL"), QStringLiteral("QTDESERV"), 1, fConexao).toInt();
      } catch (const std::exception &) {
        qtdeServ = 1;
      }
      if (qtdeServ == 2)
        ConfigIni->SetSincronizar(true);
    }

    switch (!estrutura ? 0 : VerificarVersaoBD(CodigoProduto(), fConexao, TDefVRZM::VersaoBDPrograma())) {
    case 1: {
      AtualizarStatus(QStringLiteral("Verificando estrutura do banco de dados"));
      fConexao.close();
      TDefVRZM(fConexao, ConfigIni->Sincronizar()).CriarBD();
      dm.AbrirConexao();
      TTransacao t(fConexao);
      // Reference tables a database still lacks (a new one, or one built before they shipped).
      TDefVRZM::InserirRegistros(fConexao);
      SetConfig(CodigoProduto(), QStringLiteral("VersaoAtual"), VersaoPrograma(), fConexao, false);
      t.commit();
      break;
    }
    case 3:
      dm.SetConexaoOk(false);
      Mensagem(QStringLiteral("Versão atualizada.\rAguarde a atualização do servidor principal."),
               QStringLiteral("Banco Online"), MB_ICONERROR);
      return;
    default:
      break;
    }
    if (estrutura) {
      // A company left with the placeholders of an installation without a terminal takes what the
      // installer has written in the installation file since.
      dm.AbrirConexao();
      TEmpresaInstalacao empresa;
      {
        TTransacao t(fConexao);
        empresa = AssumirEmpresaInstalacao(fConexao);
        if (empresa.alterada)
          t.commit();
      }
      if (!empresa.recusa.isEmpty())
        Mensagem(empresa.recusa, QStringLiteral("Empresa"), MB_ICONWARNING);
    }

    if (dm.ConexaoOk()) {
      AtualizarStatus(QString());
      TAtualizador atualizador;
      atualizador.SetConector(fConexao);
      atualizador.LiberaConexoes();
      if (dm.CriarMDI)
        dm.CriarMDI();
      if (estrutura)
        TControleCaixa::GetInstance(fConexao);
      IdCaixaEstacao = ConfigIni->IdCaixa();
      dm.AbrirConexao();
      if (estrutura)
        AssumirCaixaEstacao(fConexao);
    }
  } catch (const std::exception &e) {
    const QString msg = ExceptionMessage(e);
    if (msg.contains(QLatin1String("t connect")))
      Mensagem(QStringLiteral("Erro na conexão.\rNão foi possivel se conectar ao servidor."), QStringLiteral("MySQL"),
               MB_ICONERROR);
    else
      Mensagem(QStringLiteral("Erro na conexão.\r") + msg, QStringLiteral("MySQL"), MB_ICONERROR);
    dm.SetConexaoOk(false);
    dm.TerminarAplicacao();
  }
}

} // namespace

void ChkBanco(TDM1 &dm) { VerificarBancoPrograma(dm, true); }

void ChkBancoTerminal(TDM1 &dm) { VerificarBancoPrograma(dm, false); }
