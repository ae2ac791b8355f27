#pragma once
// Enumerations, the error and the plain records that cross the SAT driver interface. They live in
// namespace sat: the service-document code has a tax regime of its own by the same name.
#include "core/Currency.h"
#include "core/Exceptions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sat {

VZ_DECLARE_EXCEPTION(ESat, Exception)

enum TSatModelo { smNenhum, smDinamico_cdecl, smDinamico_stdcall, mfe_Integrador_XML };
enum TTipoAmbiente { taProducao, taHomologacao };
enum TRegimeTributario { rtSimplesNacional, rtNormal };
enum TRegimeTributarioISSQN {
  rtiMicroempresaMunicipal, rtiEstimativa, rtiSociedadeProfissionais, rtiCooperativa, rtiMEI, rtiNenhum
};
enum TCriptWiFi { cwfNONE, cwfWEP, cwfWPA_PERSONAL, cwfWPA_ENTERPRISE };
enum TSatTipoInterface { stiETHE, stiWIFI };
enum TSatTipoLan { stlDHCP, stlPPPoE, stlIPFIX };
enum TSatTipoCodigo { stcAtivacao, stcAtivacaoEmergencia };
enum TSatEstadoOperacao {
  sepDESBLOQUEADO, sepBLOQUEIO_SEFAZ, sepBLOQUEIO_CONTRIBUINTE, sepBLOQUEIO_AUTONOMO, sepBLOQUEIO_DESATIVACAO
};
enum TSatNivelBateria { snbALTO, snbMEDIO, snbBAIXO };
enum TSatStatusLan { sslCONECTADO, sslNAO_CONECTADO };

struct TEmitente
{
  QString CNPJ;
  QString IE;
  QString IM;
  TRegimeTributario RegTrib = rtSimplesNacional;
  TRegimeTributarioISSQN RegTribIssqn = rtiNenhum;
  bool RateioIssqn = false;
  void Clear() { *this = TEmitente{}; }
};

struct TConfigSat
{
  TSatModelo Modelo = smNenhum;
  QString ArqLog;
  QString NomeDLL;
  QString CodigoAtivacao;
  int NumeroCaixa = 0;
  TTipoAmbiente TpAmb = taHomologacao;
  QString CnpjSH;
  TEmitente Emitente;
  int PaginaDeCodigo = 0;
  bool EhUTF8 = false;
  QString versaoDadosEnt;
  bool SalvarCFe = false;
  bool SalvarCFeCanc = false;
  bool SalvarEnvio = false;
  bool SepararPorMes = false;
  QString Assinatura;
  QString DirArquivoEnvio;
  QString DirArquivoAut;
  QString DirArquivoCanc;
  QString DirInput;
  QString DirOutput;
  QString ChaveAcessoValidador;
  void Clear() { *this = TConfigSat{}; }
};

struct TLanRede
{
  TSatTipoLan Tipo = stlDHCP;
  QString IP, Mask, GW, DNS1, DNS2;
};

struct TProxyRede
{
  int Proxy = 0;
  QString Ip;
  int Porta = 0;
  QString Usuario;
  QString Senha;
};

struct TConfigRede
{
  TSatTipoInterface tipoInter = stiETHE;
  QString SSID;
  TCriptWiFi Criptografia = cwfNONE;
  QString codigo;
  TLanRede Lan;
  QString usuario;
  QString senha;
  TProxyRede Proxy;
  void Clear() { *this = TConfigRede{}; }
};

struct TConfigImpressao
{
  bool ImprimeQRCode = false;
  bool ImprimeEmUmaLinha = false;
  void Clear() { *this = TConfigImpressao{}; }
};

// The reply of the last command. Clear resets only the code and the message, as callers expect.
struct TResposta
{
  int NumeroSessao = 0;
  QString ChaveCFe;
  int CodigoDeRetorno = 0;
  int CodigoDeErro = 0;
  QString MensagemRetorno;
  int CodigoSEFAZ = 0;
  QString MensagemSEFAZ;
  QStringList RetornoLst;
  QString RetornoStr;
  QString Dados;
  void Clear()
  {
    CodigoDeRetorno = 0;
    MensagemRetorno.clear();
  }
};

struct TSatStatus
{
  QDateTime CertEmissao, CertVencimento, DhAtual, DhCFe, DhUltima;
  TSatEstadoOperacao EstadoOperacao = sepDESBLOQUEADO;
  QString LanMac, ListaFinal, ListaInicial, MtTotal, MtUsada;
  TSatNivelBateria NivelBateria = snbALTO;
  QString NumSerie;
  TSatStatusLan StatusLan = sslCONECTADO;
  QString UltimoCFe, VerLayout, VerSB;

  QString EstadoOperacaoToStr() const { return EstadoOperacaoToStr(EstadoOperacao); }
  QString StatusLanToStr() const { return StatusLanToStr(StatusLan); }
  QString NivelBateriaToStr() const { return NivelBateriaToStr(NivelBateria); }
  static QString EstadoOperacaoToStr(TSatEstadoOperacao v);
  static QString StatusLanToStr(TSatStatusLan v);
  static QString NivelBateriaToStr(TSatNivelBateria v);
};

// The reply of the last VFP-e request.
struct TRespVPFE
{
  QString IdPagamento, BinCartao, DonoCartao, DataExpiracao, InstituicaoFinanceira;
  int NumParcelas = 0;
  QString UltimosQuatroDigitos, CodigoPagamento;
  Currency ValorPagamento;
  QString TipoPagamento, CodigoAutorizacao, MensagemRetorno;
  void Clear() { *this = TRespVPFE{}; }
};

} // namespace sat
