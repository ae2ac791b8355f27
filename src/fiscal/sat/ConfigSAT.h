#pragma once
// The SAT settings: what belongs to the machine in section "sat" of the configuration file, what
// belongs to the company in table `configuracoes`, group "sat". Nothing is cached: every getter
// reads its key, every setter writes it at once. The activation code and the network passwords
// are sealed in the file (a clear value of an older file still reads).
#include "foundation/BaseConfig.h"

#include <QSqlDatabase>
#include <memory>

namespace sat {

// A folder stored by a Windows station ("C:\Integrador\Input\") read as a folder of this one:
// backslashes become "/", and a drive letter stands for the program folder. Always ends in "/".
QString NormalizarPastaSat(const QString &pasta);

// The SAT layout this system writes, the version a new installation sends.
inline const QString kVersaoLeiauteSat = QStringLiteral("0.08");
// A layout version is a number ("0.08", or "0,08" with a comma).
bool VersaoLeiauteSatValida(const QString &versao);

namespace config {

class TSecaoSat : public TBaseConfig
{
protected:
  QString Ler(const QString &key, const QString &def);
  int LerInt(const QString &key, int def);
  void Gravar(const QString &key, const QVariant &v);
  QString LerSelado(const QString &key);
  void GravarSelado(const QString &key, const QString &v);
};

class TLan : public TSecaoSat
{
public:
  int Tipo();
  QString IP();
  QString Mask();
  QString GW();
  QString DNS1();
  QString DNS2();
  void SetTipo(int v);
  void SetIP(const QString &v);
  void SetMask(const QString &v);
  void SetGW(const QString &v);
  void SetDNS1(const QString &v);
  void SetDNS2(const QString &v);
};

class TProxy : public TSecaoSat
{
public:
  int Proxy();
  QString Ip();
  int Porta();
  QString Usuario();
  QString Senha();
  void SetProxy(int v);
  void SetIp(const QString &v);
  void SetPorta(int v);
  void SetUsuario(const QString &v);
  void SetSenha(const QString &v);
};

class TRede : public TSecaoSat
{
public:
  TLan Lan;
  TProxy Proxy;
  int tipoInter();
  QString SSID();
  int Criptografia();
  QString codigo();
  QString usuario();
  QString senha();
  void SettipoInter(int v);
  void SetSSID(const QString &v);
  void SetCriptografia(int v);
  void Setcodigo(const QString &v);
  void Setusuario(const QString &v);
  void Setsenha(const QString &v);
};

class TImpressao : public TSecaoSat
{
public:
  bool ImprimeEmUmaLinha();
  void SetImprimeEmUmaLinha(bool v);
};

class TSatConfig : public TSecaoSat
{
public:
  TRede Rede;
  TImpressao Impressao;

  // Configuration file, section "sat".
  int EquipamentoSAT();
  int Modelo();
  QString ArqLog();
  QString NomeDLL();
  QString CodigoAtivacao();
  int NumeroCaixa();
  QString IntegradorInput();
  QString IntegradorOutput();
  void SetEquipamentoSAT(int v);
  void SetModelo(int v);
  void SetArqLog(const QString &v);
  void SetNomeDLL(const QString &v);
  void SetCodigoAtivacao(const QString &v);
  void SetNumeroCaixa(int v);
  void SetIntegradorInput(const QString &v);
  void SetIntegradorOutput(const QString &v);

  // Table `configuracoes`, group "sat", on the program's connection; a setter commits with the
  // caller's unit of work (TTransacao), or at once without one.
  int TpAmb();
  int RegTrib();
  int RegTribIssqn();
  bool IndRateioIssqn();
  int PaginaDeCodigo();
  QString versaoDadosEnt();
  QString Assinatura();
  QString DiretorioXML();
  QString ChaveAcessoValidador();
  void SetTpAmb(int v);
  void SetRegTrib(int v);
  void SetRegTribIssqn(int v);
  void SetIndRateioIssqn(bool v);
  void SetPaginaDeCodigo(int v);
  void SetversaoDadosEnt(const QString &v);
  void SetAssinatura(const QString &v);
  void SetDiretorioXML(const QString &v);
  void SetChaveAcessoValidador(const QString &v);

private:
  QVariant LerTabela(const QString &key, const QVariant &def);
  void GravarTabela(const QString &key, const QVariant &v);
};

} // namespace config

// The process-wide holder of the SAT settings.
class TConfigSATBlo
{
public:
  // Created on the first call; a failure raises "TSatACBr.GetInstance: " + its message.
  static TConfigSATBlo *GetInstance();
  static void DeleteInstance();
  config::TSatConfig fSat;

private:
  TConfigSATBlo() = default;
};

} // namespace sat
