#pragma once
// The SEFAZ web-service client: SOAP 1.2 over HTTPS with the company's client certificate. The
// addresses per UF, environment and service come from one table; a transport interface carries the
// request, HTTPS by default, so that another channel (the fiscal integrator) can be plugged in.
#include "core/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace nfe {

VZ_DECLARE_EXCEPTION(ESefazNFe, Exception)
// The authority did not answer: the channel failed, timed out or answered an HTTP error without a
// reply message. An NFC-e then goes out in off-line contingency.
VZ_DECLARE_EXCEPTION(ESefazSemComunicacao, ESefazNFe)
// The request went out on an open channel and no answer came back: the authority may have acted on
// it, so what it holds is asked before the document is issued again.
VZ_DECLARE_EXCEPTION(ESefazSemResposta, ESefazSemComunicacao)

enum class TServicoSefaz {
  Autorizacao, RetAutorizacao, ConsultaProtocolo, StatusServico, Inutilizacao, RecepcaoEvento, DistribuicaoDFe
};

// The service's name in the layout's WSDL ("NFeAutorizacao4") and its operation.
QString NomeServico(TServicoSefaz servico);
QString OperacaoServico(TServicoSefaz servico);

// The address of a service of the authorizer of uf (abbreviation) for the model (55 or 65) and the
// environment (1 production, 2 homologation); raises ESefazNFe when the table has none.
QString EnderecoSefaz(const QString &uf, int modelo, int ambiente, TServicoSefaz servico);
// The address of a service of the national environment (the distribution of documents to their
// recipients, organ 91).
QString EnderecoAmbienteNacional(int ambiente, TServicoSefaz servico);
// The address on another base (scheme, host and port), its path kept.
QString EnderecoNaBase(const QString &endereco, const QString &base);
// Tests: every address is taken on this base (scheme, host and port), the path kept; empty undoes it.
void SubstituirBaseSefaz(const QString &base);

struct TRequisicaoSefaz
{
  QString url;
  QString acao;       // SOAP action
  QByteArray corpo;   // the SOAP envelope
  int timeOutMs = 15000;
  int sslType = 5;    // 5: TLS 1.2 only; other values: what the system's TLS allows
  QByteArray pfx;     // client certificate
  QString senhaPfx;   // in memory only
  QList<QSslCertificate> autoridadesExtras; // trusted besides the system's
};

class ITransporteSefaz
{
public:
  virtual ~ITransporteSefaz() = default;
  // The reply body; raises ESefazSemComunicacao on a failure of the channel or the time-out
  // (ESefazSemResposta when the request may have reached the peer).
  virtual QByteArray Enviar(const TRequisicaoSefaz &req) = 0;
  // The same without waiting when the channel can: fim is called with the reply body, or with the
  // reason it failed. By default it waits on Enviar.
  using TFimEnvio = std::function<void(const QByteArray &corpo, const QString &erro)>;
  virtual void EnviarSemEsperar(const TRequisicaoSefaz &req, TFimEnvio fim);
};

// HTTPS through QNetworkAccessManager; the peer is always verified.
class TTransporteHttps final : public ITransporteSefaz
{
public:
  TTransporteHttps();
  ~TTransporteHttps() override;
  QByteArray Enviar(const TRequisicaoSefaz &req) override;
  void EnviarSemEsperar(const TRequisicaoSefaz &req, TFimEnvio fim) override;

private:
  std::unique_ptr<QNetworkAccessManager> fRede; // for the requests nobody waits on
};

// The SOAP 1.2 envelope of a message for a service, and the reply message taken out of one.
QByteArray EnvelopeSoap(TServicoSefaz servico, const QString &mensagem);
QString MensagemDaResposta(const QByteArray &resposta);
// The message inside a request envelope (the emulator reads requests with it).
QString MensagemDaRequisicao(const QByteArray &envelope);

} // namespace nfe
