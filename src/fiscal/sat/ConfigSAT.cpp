#include "fiscal/sat/ConfigSAT.h"

#include "foundation/Configuracoes.h"
#include "foundation/DM1.h"
#include "core/Currency.h"
#include "core/Exceptions.h"
#include "core/Pastas.h"
#include "foundation/Segredo.h"

#include <QRegularExpression>

namespace sat {

namespace {
const QString kSecaoSat = QStringLiteral("sat");
const QString kGrupoSat = QStringLiteral("sat");
std::unique_ptr<TConfigSATBlo> gConfigSATBlo;
} // namespace

bool VersaoLeiauteSatValida(const QString &versao)
{
  Currency v;
  return Currency::TryParse(QString(versao).trimmed().replace(u',', u'.'), v) && v > Currency();
}

QString NormalizarPastaSat(const QString &pasta)
{
  QString p = pasta;
  p.replace(u'\\', u'/');
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/*"));
  const QRegularExpressionMatch m = drive.match(p);
  if (m.hasMatch())
    p = PastaPrograma() + p.mid(m.capturedLength());
  if (!p.isEmpty() && !p.endsWith(u'/'))
    p += u'/';
  return p;
}

namespace config {

QString TSecaoSat::Ler(const QString &key, const QString &def) { return LerValor(kSecaoSat, key, def); }
int TSecaoSat::LerInt(const QString &key, int def) { return LerInteiro(kSecaoSat, key, def); }
void TSecaoSat::Gravar(const QString &key, const QVariant &v) { GravarValor(kSecaoSat, key, v); }
QString TSecaoSat::LerSelado(const QString &key) { return RevelarSegredo(Ler(key, QString())); }
void TSecaoSat::GravarSelado(const QString &key, const QString &v) { Gravar(key, ProtegerSegredo(v)); }

int TLan::Tipo() { return LerInt(QStringLiteral("Lan_Tipo"), 0); }
QString TLan::IP() { return Ler(QStringLiteral("Lan_IP"), QString()); }
QString TLan::Mask() { return Ler(QStringLiteral("Lan_Mask"), QString()); }
QString TLan::GW() { return Ler(QStringLiteral("Lan_GW"), QString()); }
QString TLan::DNS1() { return Ler(QStringLiteral("Lan_DNS1"), QString()); }
QString TLan::DNS2() { return Ler(QStringLiteral("Lan_DNS2"), QString()); }
void TLan::SetTipo(int v) { Gravar(QStringLiteral("Lan_Tipo"), v); }
void TLan::SetIP(const QString &v) { Gravar(QStringLiteral("Lan_IP"), v); }
void TLan::SetMask(const QString &v) { Gravar(QStringLiteral("Lan_Mask"), v); }
void TLan::SetGW(const QString &v) { Gravar(QStringLiteral("Lan_GW"), v); }
void TLan::SetDNS1(const QString &v) { Gravar(QStringLiteral("Lan_DNS1"), v); }
void TLan::SetDNS2(const QString &v) { Gravar(QStringLiteral("Lan_DNS2"), v); }

int TProxy::Proxy() { return LerInt(QStringLiteral("Proxy_Proxy"), 0); }
QString TProxy::Ip() { return Ler(QStringLiteral("Proxy_Ip"), QString()); }
int TProxy::Porta() { return LerInt(QStringLiteral("Proxy_Porta"), 0); }
QString TProxy::Usuario() { return Ler(QStringLiteral("Proxy_Usuario"), QString()); }
QString TProxy::Senha() { return LerSelado(QStringLiteral("Proxy_Senha")); }
void TProxy::SetProxy(int v) { Gravar(QStringLiteral("Proxy_Proxy"), v); }
void TProxy::SetIp(const QString &v) { Gravar(QStringLiteral("Proxy_Ip"), v); }
void TProxy::SetPorta(int v) { Gravar(QStringLiteral("Proxy_Porta"), v); }
void TProxy::SetUsuario(const QString &v) { Gravar(QStringLiteral("Proxy_Usuario"), v); }
void TProxy::SetSenha(const QString &v) { GravarSelado(QStringLiteral("Proxy_Senha"), v); }

int TRede::tipoInter() { return LerInt(QStringLiteral("Rede_TipoInter"), 0); }
QString TRede::SSID() { return Ler(QStringLiteral("Rede_Ssid"), QString()); }
int TRede::Criptografia() { return LerInt(QStringLiteral("Rede_CriptWifi"), 0); }
QString TRede::codigo() { return LerSelado(QStringLiteral("Rede_Codigo")); }
QString TRede::usuario() { return Ler(QStringLiteral("Rede_Usuario"), QString()); }
QString TRede::senha() { return LerSelado(QStringLiteral("Rede_Senha")); }
void TRede::SettipoInter(int v) { Gravar(QStringLiteral("Rede_TipoInter"), v); }
void TRede::SetSSID(const QString &v) { Gravar(QStringLiteral("Rede_Ssid"), v); }
void TRede::SetCriptografia(int v) { Gravar(QStringLiteral("Rede_CriptWifi"), v); }
void TRede::Setcodigo(const QString &v) { GravarSelado(QStringLiteral("Rede_Codigo"), v); }
void TRede::Setusuario(const QString &v) { Gravar(QStringLiteral("Rede_Usuario"), v); }
void TRede::Setsenha(const QString &v) { GravarSelado(QStringLiteral("Rede_Senha"), v); }

bool TImpressao::ImprimeEmUmaLinha() { return LerBooleano(kSecaoSat, QStringLiteral("Impressao_ImprimeEmUmaLinha"), false); }
void TImpressao::SetImprimeEmUmaLinha(bool v) { GravarBooleano(kSecaoSat, QStringLiteral("Impressao_ImprimeEmUmaLinha"), v); }

int TSatConfig::EquipamentoSAT() { return LerInt(QStringLiteral("Sat_EquipamentoSAT"), 0); }
int TSatConfig::Modelo() { return LerInt(QStringLiteral("Sat_Modelo"), 1); }
QString TSatConfig::ArqLog() { return Ler(QStringLiteral("Sat_ArqLog"), PastaPrograma() + QStringLiteral("Log/Sat.txt")); }
QString TSatConfig::NomeDLL() { return Ler(QStringLiteral("Sat_NomeDll"), PastaPrograma() + QStringLiteral("libsat.so")); }
QString TSatConfig::CodigoAtivacao() { return LerSelado(QStringLiteral("Sat_CodAtiv")); }
int TSatConfig::NumeroCaixa() { return LerInt(QStringLiteral("Sat_NumeroCaixa"), 0); }
QString TSatConfig::IntegradorInput()
{
  return NormalizarPastaSat(Ler(QStringLiteral("Sat_IntegradorInput"), PastaPrograma() + QStringLiteral("Integrador/Input/")));
}
QString TSatConfig::IntegradorOutput()
{
  return NormalizarPastaSat(
      Ler(QStringLiteral("Sat_IntegradorOutput"), PastaPrograma() + QStringLiteral("Integrador/Output/")));
}
void TSatConfig::SetEquipamentoSAT(int v) { Gravar(QStringLiteral("Sat_EquipamentoSAT"), v); }
void TSatConfig::SetModelo(int v) { Gravar(QStringLiteral("Sat_Modelo"), v); }
void TSatConfig::SetArqLog(const QString &v) { Gravar(QStringLiteral("Sat_ArqLog"), v); }
void TSatConfig::SetNomeDLL(const QString &v) { Gravar(QStringLiteral("Sat_NomeDll"), v); }
void TSatConfig::SetCodigoAtivacao(const QString &v) { GravarSelado(QStringLiteral("Sat_CodAtiv"), v); }
void TSatConfig::SetNumeroCaixa(int v) { Gravar(QStringLiteral("Sat_NumeroCaixa"), v); }
void TSatConfig::SetIntegradorInput(const QString &v) { Gravar(QStringLiteral("Sat_IntegradorInput"), v); }
void TSatConfig::SetIntegradorOutput(const QString &v) { Gravar(QStringLiteral("Sat_IntegradorOutput"), v); }

QVariant TSatConfig::LerTabela(const QString &key, const QVariant &def)
{
  return GetConfig(kGrupoSat, key, def, TConnectionFactory::GetInstance());
}
void TSatConfig::GravarTabela(const QString &key, const QVariant &v)
{
  SetConfig(kGrupoSat, key, v, TConnectionFactory::GetInstance(), true);
}

int TSatConfig::TpAmb() { return LerTabela(QStringLiteral("Sat_TpAmb"), 1).toInt(); }
int TSatConfig::RegTrib() { return LerTabela(QStringLiteral("Sat_RegTrib"), 0).toInt(); }
int TSatConfig::RegTribIssqn() { return LerTabela(QStringLiteral("Sat_RegTribIssqn"), 5).toInt(); }
bool TSatConfig::IndRateioIssqn() { return Booleano(LerTabela(QStringLiteral("Sat_IndRateio"), false).toString()); }
int TSatConfig::PaginaDeCodigo() { return LerTabela(QStringLiteral("Sat_PaginaDeCodigo"), 0).toInt(); }
QString TSatConfig::versaoDadosEnt()
{
  // Empty (never set, or saved empty by an older installation) is the current layout.
  const QString v = LerTabela(QStringLiteral("Sat_versaoDadosEnt"), kVersaoLeiauteSat).toString().trimmed();
  return v.isEmpty() ? kVersaoLeiauteSat : v;
}
QString TSatConfig::Assinatura() { return LerTabela(QStringLiteral("assinatura"), QString()).toString(); }
QString TSatConfig::DiretorioXML()
{
  return NormalizarPastaSat(LerTabela(QStringLiteral("Sat_DiretorioXML"), PastaPrograma()).toString());
}
QString TSatConfig::ChaveAcessoValidador()
{
  return LerTabela(QStringLiteral("Sat_ChaveAcessoValidador"), QString()).toString();
}
void TSatConfig::SetTpAmb(int v) { GravarTabela(QStringLiteral("Sat_TpAmb"), v); }
void TSatConfig::SetRegTrib(int v) { GravarTabela(QStringLiteral("Sat_RegTrib"), v); }
void TSatConfig::SetRegTribIssqn(int v) { GravarTabela(QStringLiteral("Sat_RegTribIssqn"), v); }
void TSatConfig::SetIndRateioIssqn(bool v) { GravarTabela(QStringLiteral("Sat_IndRateio"), v); }
void TSatConfig::SetPaginaDeCodigo(int v) { GravarTabela(QStringLiteral("Sat_PaginaDeCodigo"), v); }
void TSatConfig::SetversaoDadosEnt(const QString &v) { GravarTabela(QStringLiteral("Sat_versaoDadosEnt"), v); }
void TSatConfig::SetAssinatura(const QString &v) { GravarTabela(QStringLiteral("assinatura"), v); }
void TSatConfig::SetDiretorioXML(const QString &v) { GravarTabela(QStringLiteral("Sat_DiretorioXML"), v); }
void TSatConfig::SetChaveAcessoValidador(const QString &v)
{
  GravarTabela(QStringLiteral("Sat_ChaveAcessoValidador"), v);
}

} // namespace config

TConfigSATBlo *TConfigSATBlo::GetInstance()
{
  if (!gConfigSATBlo) {
    try {
      gConfigSATBlo.reset(new TConfigSATBlo());
    } catch (const std::exception &e) {
      throw Exception(QStringLiteral("TSatACBr.GetInstance: ") + ExceptionMessage(e));
    }
  }
  return gConfigSATBlo.get();
}

void TConfigSATBlo::DeleteInstance() { gConfigSATBlo.reset(); }

} // namespace sat
