#include "foundation/ConfigIni.h"
#include "foundation/DM1.h"

#include "core/Cifra.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"

namespace {

TConfigIni *gInstancia = nullptr;

const QString kInfoGeral = QStringLiteral("InfoGeral");
const QString kMini = QStringLiteral("MiniImpressora");

} // namespace

TConfigIni::TConfigIni()
{
  throw Exception(QStringLiteral("Para obter um TConfigIni invoque o método GetIntance"));
}

TConfigIni::TConfigIni(Leitura) {}

TConfigIni::~TConfigIni() = default;

TConfigIni *TConfigIni::GetInstance()
{
  if (gInstancia)
    return gInstancia;
  try {
    std::unique_ptr<TConfigIni> novo(new TConfigIni(Leitura{}));
    novo->Carregar();
    gInstancia = novo.release();
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TConfigIni.GetInstance: ") + ExceptionMessage(e));
  }
  return gInstancia;
}

void TConfigIni::DeleteInstance()
{
  delete gInstancia;
  gInstancia = nullptr;
}

void TConfigIni::Carregar()
{
  fConectorServidor = std::make_unique<TConectorZeos>(tcServidor, ChaveCifra());
  fConectorServidor->Carregar();
  if (fConectorServidor->NewConfig())
    fNewConfig = true;

  fUltChecAtualizacao = DataDeDias(LerInteiro(QStringLiteral("infoGeral"), QStringLiteral("ultimaChecagemAtualizacao"), 0));
  const QString sinc = LerValor(QStringLiteral("Connection"), QStringLiteral("sincronizar"), QString());
  fSincronizar = (sinc.isEmpty() ? QString() : Descriptografar(sinc, ChaveCifra(), 2)) == QLatin1String("S");
  fIdCaixa = LerInteiro(kInfoGeral, QStringLiteral("idCaixa"), 0);

  fMiniImpressora = std::make_unique<TMiniImpressora>();
  fMiniImpressora->Carregar();
  fBaixaAutomatica = LerBooleano(kMini, QStringLiteral("BaixaAutomatica"), true);
  fImpComprovante = LerBooleano(kMini, QStringLiteral("ImpComprovante"), true);
  fPreVisualizarCFeNFCe = LerBooleano(kMini, QStringLiteral("PreVisualizarCFeNFCe"), false);
  fBackupAutomatico = LerBooleano(kInfoGeral, QStringLiteral("BackupAutomatico"), true);

  fImpressoraMatricial = std::make_unique<TImpressoraMatricial>();
  fImpressoraMatricial->Carregar();
  fTelaInicial = LerInteiro(kInfoGeral, QStringLiteral("TelaInicial"), 0);
  fTipoBalanca = LerInteiro(kInfoGeral, QStringLiteral("TipoBalanca"), 0);

  fECF = std::make_unique<TECF>();
  fECF->Carregar();
  fTerminal = std::make_unique<TTerminal>();
  fTerminal->Carregar();
  fTEF = std::make_unique<TTEF>();
  fTEF->Carregar();
  fSAT = std::make_unique<TSATIni>();
  fSAT->Carregar();
  fBalanca = std::make_unique<TBalanca>();
  fBalanca->Carregar();
  fNFE = std::make_unique<TNFe>();
  fNFE->Carregar();

  fBloquearFinalizacao = LerBooleano(QStringLiteral("vendas"), QStringLiteral("BloquearFinalizacao"), false);
}

void TConfigIni::SetUltChecAtualizacao(const QDate &value)
{
  GravarInteiro(QStringLiteral("infoGeral"), QStringLiteral("ultimaChecagemAtualizacao"), DiasDeData(value));
  fUltChecAtualizacao = value.isValid() ? value : QDate();
}

void TConfigIni::SetSincronizar(bool value)
{
  GravarValor(QStringLiteral("Connection"), QStringLiteral("sincronizar"),
              Criptografar(value ? QStringLiteral("S") : QStringLiteral("N"), fConectorServidor->Key(), 2));
  fSincronizar = value;
}

void TConfigIni::SetIdCaixa(int value)
{
  Definir(fIdCaixa, kInfoGeral, QStringLiteral("idCaixa"), value);
  // The screens read the station's box from the process copy: it follows the file at once.
  if (this == gInstancia)
    IdCaixaEstacao = fIdCaixa;
}

void TConfigIni::SetBaixaAutomatica(bool value) { Definir(fBaixaAutomatica, kMini, QStringLiteral("BaixaAutomatica"), value); }

void TConfigIni::SetImpComprovante(bool value) { Definir(fImpComprovante, kMini, QStringLiteral("ImpComprovante"), value); }

void TConfigIni::SetBackupAutomatico(bool value) { Definir(fBackupAutomatico, kInfoGeral, QStringLiteral("BackupAutomatico"), value); }

void TConfigIni::SetTelaInicial(int value) { Definir(fTelaInicial, kInfoGeral, QStringLiteral("TelaInicial"), value); }

void TConfigIni::SetTipoBalanca(int value) { Definir(fTipoBalanca, kInfoGeral, QStringLiteral("TipoBalanca"), value); }

void TConfigIni::SetPreVisualizarCFeNFCe(bool value) { Definir(fPreVisualizarCFeNFCe, kMini, QStringLiteral("PreVisualizarCFeNFCe"), value); }

void TConfigIni::SetBloquearFinalizacao(bool value)
{
  GravarBooleano(QStringLiteral("vendas"), QStringLiteral("BloquearFinalizacao"), value);
  fBloquearFinalizacao = value;
}

TConexaoPadrao ConexaoPadrao()
{
  TIniFile ini(ArquivoInstalacao());
  const QString s = QStringLiteral("ConexaoPadrao");
  TConexaoPadrao c;
  c.Database = ini.ReadString(s, QStringLiteral("Database"), QStringLiteral("vorda_zelm"));
  c.HostName = ini.ReadString(s, QStringLiteral("HostName"), QStringLiteral("localhost"));
  c.User = ini.ReadString(s, QStringLiteral("User"), QString());
  c.Password = ini.ReadString(s, QStringLiteral("Password"), QString());
  if (ini.ValueExists(s, QStringLiteral("Port"))) {
    bool ok = false;
    const int porta = ini.ReadString(s, QStringLiteral("Port"), QString()).toInt(&ok);
    if (!ok)
      throw EConvertError(QStringLiteral("Porta inválida em [ConexaoPadrao] de ") + ini.FileName());
    c.Port = porta;
  }
  return c;
}
