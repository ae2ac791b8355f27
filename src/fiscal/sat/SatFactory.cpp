#include "fiscal/sat/SatFactory.h"

#include "data/EmpresaAtual.h"
#include "fiscal/sat/ConfigSAT.h"
#include "fiscal/sat/SatACBr.h"
#include "fiscal/sat/SatIntegrador.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/Texto.h"

namespace sat {

namespace {

// Test emitters of the SAT test environment and the software house each one is paired with.
struct TParSoftwareHouse
{
  const char *emitente;
  const char *softwareHouse;
};
constexpr TParSoftwareHouse kSoftwareHouseTeste[] = {
  {"14200166000166", "16716114000172"},
  {"08723218000186", "16716114000172"},
  {"61099008000141", "16716114000172"},
};

// An ordinal of the settings outside its enumeration reads as the first value.
template <typename E>
E OrdinalSat(int v, E ultimo)
{
  return v >= 0 && v <= int(ultimo) ? E(v) : E(0);
}

} // namespace

QString TSatFactory::CnpjSoftwareHouse(const QString &cnpjEmpresa)
{
  const QString cnpj = SomenteCnpjCpf(cnpjEmpresa);
  for (const auto &par : kSoftwareHouseTeste)
    if (cnpj == QLatin1String(par.emitente))
      return QLatin1String(par.softwareHouse);
  // The system's own software-house CNPJ belongs to the installation ([SAT] CnpjSoftwareHouse).
  return TIniFile(ArquivoInstalacao()).ReadString(QStringLiteral("SAT"), QStringLiteral("CnpjSoftwareHouse"),
                                                  QStringLiteral("16716114000172"));
}

ISat *TSatFactory::GetTSat()
{
  try {
    config::TSatConfig &s = TConfigSATBlo::GetInstance()->fSat;
    const int equipamento = s.EquipamentoSAT();
    TSat *driver = nullptr;
    if (equipamento == 1)
      driver = TSatACBr::GetInstance();
    else if (equipamento == 2)
      driver = TSatIntegrador::GetInstance();
    else
      return nullptr;

    const TEmpresa &empresa = Empresa();
    TConfigSat c;
    c.Modelo = OrdinalSat(s.Modelo(), mfe_Integrador_XML);
    c.ArqLog = s.ArqLog();
    c.NomeDLL = s.NomeDLL();
    c.CodigoAtivacao = s.CodigoAtivacao();
    c.NumeroCaixa = s.NumeroCaixa();
    c.TpAmb = OrdinalSat(s.TpAmb(), taHomologacao);
    c.CnpjSH = CnpjSoftwareHouse(empresa.CNPJ);
    c.Emitente.CNPJ = SomenteCnpjCpf(empresa.CNPJ);
    c.Emitente.IE = empresa.IE.rightJustified(12, u'0');
    c.Emitente.IM = empresa.IM;
    c.Emitente.RegTrib = OrdinalSat(s.RegTrib(), rtNormal);
    c.Emitente.RegTribIssqn = OrdinalSat(s.RegTribIssqn(), rtiNenhum);
    c.Emitente.RateioIssqn = s.IndRateioIssqn();
    c.PaginaDeCodigo = s.PaginaDeCodigo();
    c.EhUTF8 = true;
    c.versaoDadosEnt = s.versaoDadosEnt();
    c.Assinatura = s.Assinatura();
    const QString xml = s.DiretorioXML();
    c.DirArquivoEnvio = xml + QStringLiteral("CF-e/Env/");
    c.DirArquivoAut = xml + QStringLiteral("CF-e/Aut/");
    c.DirArquivoCanc = xml + QStringLiteral("CF-e/Canc/");
    c.DirInput = s.IntegradorInput();
    c.DirOutput = s.IntegradorOutput();
    c.ChaveAcessoValidador = s.ChaveAcessoValidador();

    TConfigRede r;
    r.tipoInter = OrdinalSat(s.Rede.tipoInter(), stiWIFI);
    r.SSID = s.Rede.SSID();
    r.Criptografia = OrdinalSat(s.Rede.Criptografia(), cwfWPA_ENTERPRISE);
    r.codigo = s.Rede.codigo();
    r.Lan.Tipo = OrdinalSat(s.Rede.Lan.Tipo(), stlIPFIX);
    r.Lan.IP = s.Rede.Lan.IP();
    r.Lan.Mask = s.Rede.Lan.Mask();
    r.Lan.GW = s.Rede.Lan.GW();
    r.Lan.DNS1 = s.Rede.Lan.DNS1();
    r.Lan.DNS2 = s.Rede.Lan.DNS2();
    r.usuario = s.Rede.usuario();
    r.senha = s.Rede.senha();
    r.Proxy.Proxy = s.Rede.Proxy.Proxy();
    r.Proxy.Ip = s.Rede.Proxy.Ip();
    r.Proxy.Porta = s.Rede.Proxy.Porta();
    r.Proxy.Usuario = s.Rede.Proxy.Usuario();
    r.Proxy.Senha = s.Rede.Proxy.Senha();

    TConfigImpressao imp;
    imp.ImprimeQRCode = true;
    imp.ImprimeEmUmaLinha = s.Impressao.ImprimeEmUmaLinha();

    driver->SetConfigSat(&c);
    driver->SetConfigRede(r);
    driver->SetConfigImpressao(imp);
    driver->Iniciar();
    return driver;
  } catch (const std::exception &e) {
    throw Exception(QStringLiteral("TSatFactory.GetTSat: ") + ExceptionMessage(e));
  }
}

} // namespace sat
