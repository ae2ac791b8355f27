#pragma once
// The SAT driver interface and the base of its two drivers: the session-number rule, the storage
// of CF-e XML files, the folders of a period, the document held; the printing of extracts
// (SatExtrato.h), the e-mailing of a CF-e (SatEmail.h) and the VFP-e requests (SatVFPe.h) go through
// it. Only one driver object exists in the process, whichever driver class is asked for it.
#include "core/Retornos.h"
#include "fiscal/sat/SATDto.h"
#include "fiscal/sat/SatTipos.h"
#include "fiscal/sat/SatVFPe.h"
#include "platform/fiscaldev/DocumentoCFe.h"
#include "platform/fiscaldev/TrocaIntegrador.h"

#include <QDate>
#include <QImage>
#include <functional>
#include <QStringList>
#include <memory>

namespace sat {

class ISat
{
public:
  virtual ~ISat() = default;
  virtual bool Ativo() = 0;
  virtual QString AtualizarSoftwareSAT() = 0;
  virtual bool Cancelar(const QString &NomeArquivo) = 0;
  virtual QString ConsultarNumeroSessao(int Numero) = 0;
  virtual QString ConsultarSat() = 0;
  virtual bool EnviarVenda(TSATDto *Venda) = 0;
  virtual TConfigImpressao GetConfigImpressao() = 0;
  virtual TConfigRede GetConfigRede() = 0;
  virtual TConfigSat GetConfigSat() = 0;
  virtual TSatStatus GetStatusOperacional() = 0;
  virtual bool Iniciar() = 0;
  virtual bool TesteFimAFim() = 0;
  virtual bool TrocarCodigoAtivacao(TSatTipoCodigo Tipo, const QString &CodigoAtual, const QString &NovoCodigo) = 0;
  virtual bool Parar() = 0;
  virtual TResposta GetResposta() = 0;
  // Card payments through the fiscal validator (both drivers, through the integrator exchange).
  virtual bool EnviarPagamento(const QByteArray &AChaveRequisicao, const QByteArray &ASerialPOS,
                               const QByteArray &ACodigoEstabelecimento, double AIcmsBase, double AValorTotalVenda,
                               QString &AMsgRetorno) = 0;
  virtual bool VerificarStatusValidador(const QString &AIdPagamento, QString &AMsgRetorno) = 0;
  virtual bool EnviarStatusValidador(const QString &AIdPagamento, const QString &ACodigoAutorizacao,
                                     const QString &ABin, const QString &ADonoCartao, const QString &ADataExpiracao,
                                     const QString &AInstituicaoFinanceira, const QString &AParcelas,
                                     const QString &ACodigoPagamento, double AValorPagamento, const QString &ATipo,
                                     const QString &AUltimosQuatroDigitos, QString &AMsgRetorno) = 0;
  virtual bool RespostaFiscal(const QString &AIdPagamento, const QString &AChaveAcesso, const QString &ANsu,
                              const QString &ANumerodeAprovacao, const QString &ABandeira, const QString &AAdquirente,
                              const QString &AImpressaoFiscal, const QString &ANumeroDocumento,
                              QString &AMsgRetorno) = 0;
  virtual TRespVPFE *GetRespVPFE() = 0;
  virtual TReturnList<QString> GetXMLsPeriodo(const QDate &aInicio, const QDate &aFim) = 0;
  virtual TReturnString GetXML() = 0;
  virtual TReturnBoolean EnviarEmail(const QString &xml, const QString &email) = 0;
  virtual void AssociarAssinatura(const QString &CNPJEmitente, const QString &CNPJSoftwareHouse,
                                  const QString &Assinatura) = 0;
  virtual void Ativar(const QString &CNPJEmitente, int UFEmitente) = 0;
  virtual void BloquearSat() = 0;
  virtual void DesbloquearSat() = 0;
  virtual void ComunicarSertificado(const QString &NomeArquivo) = 0;
  virtual void ExtrairLogs(const QString &NomeArquivo) = 0;
  virtual void GerarXMLInterfaceRede(const QString &NomeArquivo) = 0;
  virtual void LerXMLInterfaceRede(const QString &NomeArquivo) = 0;
  virtual void ImprimirCFe(const QString &NomeArquivo) = 0;
  virtual void ImprimirCFeCancelado(const QString &NomeArquivo) = 0;
  virtual void SetConfigImpressao(const TConfigImpressao &Configuracoes) = 0;
  virtual void SetConfigRede(const TConfigRede &Configuracoes) = 0;
  virtual void SetConfigSat(const TConfigSat *Configuracoes) = 0;
};

// Kinds of SalvarXML.
enum TTipoXMLSat { txsEnvio = 0, txsCancelamentoEnvio = 1, txsCancelado = 2, txsAutorizado = 3 };

class TSat : public ISat
{
public:
  ~TSat() override;

  // The single driver object, or null.
  static TSat *Instancia();
  static bool InstanceIsNull() { return Instancia() == nullptr; }
  // Forgets and frees the driver, swallowing any error.
  static void DeleteInstance();

  bool Iniciar() override;
  void ImprimirCFe(const QString &NomeArquivo) override;
  void ImprimirCFeCancelado(const QString &NomeArquivo) override;
  TReturnList<QString> GetXMLsPeriodo(const QDate &aInicio, const QDate &aFim) override;
  TReturnString GetXML() override;
  TReturnBoolean EnviarEmail(const QString &xml, const QString &email) override;
  bool EnviarPagamento(const QByteArray &AChaveRequisicao, const QByteArray &ASerialPOS,
                       const QByteArray &ACodigoEstabelecimento, double AIcmsBase, double AValorTotalVenda,
                       QString &AMsgRetorno) override;
  bool VerificarStatusValidador(const QString &AIdPagamento, QString &AMsgRetorno) override;
  bool EnviarStatusValidador(const QString &AIdPagamento, const QString &ACodigoAutorizacao, const QString &ABin,
                             const QString &ADonoCartao, const QString &ADataExpiracao,
                             const QString &AInstituicaoFinanceira, const QString &AParcelas,
                             const QString &ACodigoPagamento, double AValorPagamento, const QString &ATipo,
                             const QString &AUltimosQuatroDigitos, QString &AMsgRetorno) override;
  bool RespostaFiscal(const QString &AIdPagamento, const QString &AChaveAcesso, const QString &ANsu,
                      const QString &ANumerodeAprovacao, const QString &ABandeira, const QString &AAdquirente,
                      const QString &AImpressaoFiscal, const QString &ANumeroDocumento, QString &AMsgRetorno) override;
  TRespVPFE *GetRespVPFE() override { return &fRespVPFE; }

  // The session number of the next command (see the rule in the source).
  int ProximoNumeroSessao(bool lembrar, bool naoGravar);
  // Rejections the device answered (6001 to 6010) give false; any other code marks the reply as
  // possibly lost, so the next session number repeats the sale's, and gives true.
  bool VerificarPerdaRetorno(int codigo);
  // Writes a CF-e text into the kind's month folder, in Windows-1252; answers the file's path.
  QString SalvarXML(const QString &xml, const QString &chave, TTipoXMLSat tipo);

  bool VerificarErroPerda() const { return fVerificarErroPerda; }
  int NumeroSessao() const { return fNumeroSessao; }
  bool IntegradorAtivo() const { return fIntegradorAtivo; }
  bool CarregarLogo = true;

  // The CF-e held: the last one built, received, loaded or cancelled.
  const cfe::TCFe &CFe() const { return fCFe; }

  // Card-brand text or number to the NFC-e brand code ("1" to "9", "99").
  static QString BandeiraParaTipo(const QString &bandeira);
  // Payment code to the CF-e payment means (two digits).
  static QString CodigoMeioPagamento(int codigo);

protected:
  TSat();
  // Makes the driver the process's single one (it takes ownership).
  static TSat *Registrar(std::unique_ptr<TSat> driver);

  // The CF-e of a sale (the sale data's parts filled from the document and the settings).
  cfe::TCFe MontarCFe(TSATDto &Venda) const;
  // The checks every driver runs before a sale.
  static void ValidarVenda(const TSATDto *Venda);
  void ImprimirExtrato(const QString &NomeArquivo, bool cancelamento);
  // Takes the settings: the record, the activation code and signature as 8-bit text, and the
  // request, authorised and cancelled folders (each created when missing).
  void AplicarConfigSat(const TConfigSat &c);
  // One line per device command in the SAT log (ArqLog): session, code and message, never an
  // argument (the activation code goes with most commands).
  void RegistrarLog(int sessao, const TResposta &r) const;
  // Loads a CF-e file (sale or cancellation) as the one held.
  void CarregarArquivoCFe(const QString &arquivo, bool cancelamento);
  // Files of the integrator exchange in a folder: only its own, never recursively; a folder that
  // is empty, the root, the home or the program folder is refused.
  static void LimparPastaIntegrador(const QString &pasta);

public:
  // How long a call of the integrator exchange waits for its answer.
  int TimeOutIntegradorMs = 30000;

protected:

  TConfigSat fConfig;
  TConfigRede fRede;
  TConfigImpressao fImpressao;
  QByteArray fAssinatura;
  bool fIntegradorAtivo = false;
  bool fVerificarErroPerda = false;
  int fNumeroSessao = 0;
  cfe::TCFe fCFe;
  cfe::TCFe fCFeCanc;
  TRespVPFE fRespVPFE;

private:
  TVFPeSat fVFPe{*this, fConfig, fRespVPFE};
};

// The operational status from the 28 fields of its reply (fewer give an empty status); a date that
// cannot be read raises Exception with prefixo, a carriage return and the message.
TSatStatus LerStatusOperacional(const QStringList &campos, const QString &prefixo);

} // namespace sat
