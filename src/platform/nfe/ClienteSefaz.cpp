#include "platform/nfe/ClienteSefaz.h"

#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslKey>
#include <QBuffer>
#include <QTimer>
#include <QUrl>

namespace nfe {

namespace {

const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kWsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");

QString &BaseSubstituta()
{
  static QString base;
  return base;
}

// Authorizer of each UF for the NF-e (model 55): its own service or a shared one (SVRS, SVAN).
QString AutorizadorNFe(const QString &uf)
{
  static const QHash<QString, QString> tabela = {
      {"AM", "AM"}, {"BA", "BA"}, {"GO", "GO"}, {"MG", "MG"}, {"MS", "MS"}, {"MT", "MT"}, {"PE", "PE"},
      {"PR", "PR"}, {"RS", "RS"}, {"SP", "SP"}, {"MA", "SVAN"},
      {"AC", "SVRS"}, {"AL", "SVRS"}, {"AP", "SVRS"}, {"CE", "SVRS"}, {"DF", "SVRS"}, {"ES", "SVRS"},
      {"PA", "SVRS"}, {"PB", "SVRS"}, {"PI", "SVRS"}, {"RJ", "SVRS"}, {"RN", "SVRS"}, {"RO", "SVRS"},
      {"RR", "SVRS"}, {"SC", "SVRS"}, {"SE", "SVRS"}, {"TO", "SVRS"}};
  return tabela.value(uf.toUpper());
}

// Host and path prefix of each authorizer, per environment (1 production, 2 homologation).
struct THost
{
  QString producao, homologacao;
};

QString Caminho(const QString &autorizador, TServicoSefaz servico)
{
  const QString nome = NomeServico(servico);
  if (autorizador == u"SP")
    return QStringLiteral("/ws/") + nome.toLower() + QStringLiteral(".asmx");
  if (autorizador == u"BA")
    return QStringLiteral("/webservices/") + nome + QStringLiteral("/") + nome + QStringLiteral(".asmx");
  return QStringLiteral("/ws/") + nome + QStringLiteral("/") + nome + QStringLiteral(".asmx");
}

} // namespace

QString NomeServico(TServicoSefaz servico)
{
  switch (servico) {
  case TServicoSefaz::Autorizacao: return QStringLiteral("NFeAutorizacao4");
  case TServicoSefaz::RetAutorizacao: return QStringLiteral("NFeRetAutorizacao4");
  case TServicoSefaz::ConsultaProtocolo: return QStringLiteral("NFeConsultaProtocolo4");
  case TServicoSefaz::StatusServico: return QStringLiteral("NFeStatusServico4");
  case TServicoSefaz::Inutilizacao: return QStringLiteral("NFeInutilizacao4");
  case TServicoSefaz::RecepcaoEvento: return QStringLiteral("NFeRecepcaoEvento4");
  case TServicoSefaz::DistribuicaoDFe: return QStringLiteral("NFeDistribuicaoDFe");
  }
  return QString();
}

QString OperacaoServico(TServicoSefaz servico)
{
  switch (servico) {
  case TServicoSefaz::Autorizacao: return QStringLiteral("nfeAutorizacaoLote");
  case TServicoSefaz::RetAutorizacao: return QStringLiteral("nfeRetAutorizacaoLote");
  case TServicoSefaz::ConsultaProtocolo: return QStringLiteral("nfeConsultaNF");
  case TServicoSefaz::StatusServico: return QStringLiteral("nfeStatusServicoNF");
  case TServicoSefaz::Inutilizacao: return QStringLiteral("nfeInutilizacaoNF");
  case TServicoSefaz::RecepcaoEvento: return QStringLiteral("nfeRecepcaoEvento");
  case TServicoSefaz::DistribuicaoDFe: return QStringLiteral("nfeDistDFeInteresse");
  }
  return QString();
}

QString EnderecoSefaz(const QString &uf, int modelo, int ambiente, TServicoSefaz servico)
{
  // The hosts of the authorizers; the NFC-e of most UFs goes to the shared service.
  static const QHash<QString, THost> hosts = {
      {"AM", {"nfe.sefaz.am.gov.br", "homnfe.sefaz.am.gov.br"}},
      {"BA", {"nfe.sefaz.ba.gov.br", "hnfe.sefaz.ba.gov.br"}},
      {"GO", {"nfe.sefaz.go.gov.br", "homolog.sefaz.go.gov.br"}},
      {"MG", {"nfe.fazenda.mg.gov.br", "hnfe.fazenda.mg.gov.br"}},
      {"MS", {"nfe.sefaz.ms.gov.br", "hom.nfe.sefaz.ms.gov.br"}},
      {"MT", {"nfe.sefaz.mt.gov.br", "homologacao.sefaz.mt.gov.br"}},
      {"PE", {"nfe.sefaz.pe.gov.br", "nfehomolog.sefaz.pe.gov.br"}},
      {"PR", {"nfe.sefa.pr.gov.br", "homologacao.nfe.sefa.pr.gov.br"}},
      {"RS", {"nfe.sefazrs.rs.gov.br", "nfe-homologacao.sefazrs.rs.gov.br"}},
      {"SP", {"nfe.fazenda.sp.gov.br", "homologacao.nfe.fazenda.sp.gov.br"}},
      {"SVAN", {"www.sefazvirtual.fazenda.gov.br", "hom.sefazvirtual.fazenda.gov.br"}},
      {"SVRS", {"nfe.svrs.rs.gov.br", "nfe-homologacao.svrs.rs.gov.br"}},
      {"SPNFCe", {"nfce.fazenda.sp.gov.br", "homologacao.nfce.fazenda.sp.gov.br"}},
      {"SVRSNFCe", {"nfce.svrs.rs.gov.br", "nfce-homologacao.svrs.rs.gov.br"}}};
  QString autorizador = AutorizadorNFe(uf);
  if (autorizador.isEmpty())
    throw ESefazNFe(QStringLiteral("UF sem autorizador de NF-e: ") + uf);
  QString chaveHost = autorizador;
  if (modelo == 65) {
    if (autorizador == u"SP")
      chaveHost = QStringLiteral("SPNFCe");
    else if (autorizador == u"SVRS" || autorizador == u"SVAN")
      chaveHost = QStringLiteral("SVRSNFCe");
  }
  const THost h = hosts.value(chaveHost);
  const QString caminho = Caminho(autorizador, servico);
  if (!BaseSubstituta().isEmpty())
    return BaseSubstituta() + caminho;
  return QStringLiteral("https://") + (ambiente == 1 ? h.producao : h.homologacao) + caminho;
}

QString EnderecoAmbienteNacional(int ambiente, TServicoSefaz servico)
{
  const QString nome = NomeServico(servico);
  const QString caminho = QStringLiteral("/") + nome + QStringLiteral("/") + nome + QStringLiteral(".asmx");
  if (!BaseSubstituta().isEmpty())
    return BaseSubstituta() + caminho;
  if (servico == TServicoSefaz::DistribuicaoDFe)
    return (ambiente == 1 ? QStringLiteral("https://www1.nfe.fazenda.gov.br") : QStringLiteral("https://hom1.nfe.fazenda.gov.br")) +
           caminho;
  return (ambiente == 1 ? QStringLiteral("https://www.nfe.fazenda.gov.br") : QStringLiteral("https://hom1.nfe.fazenda.gov.br")) +
         caminho;
}

QString EnderecoNaBase(const QString &endereco, const QString &base)
{
  QString b = base.trimmed();
  while (b.endsWith(u'/'))
    b.chop(1);
  return b + QUrl(endereco).path();
}

void SubstituirBaseSefaz(const QString &base)
{
  BaseSubstituta() = base;
}

QByteArray EnvelopeSoap(TServicoSefaz servico, const QString &mensagem)
{
  QString m = mensagem.trimmed();
  if (m.startsWith(QStringLiteral("<?xml")))
    m = m.mid(m.indexOf(QStringLiteral("?>")) + 2).trimmed();
  // The distribution service takes its message inside the operation's element.
  const bool distribuicao = servico == TServicoSefaz::DistribuicaoDFe;
  const QString abre = distribuicao ? QStringLiteral("<nfeDistDFeInteresse xmlns=\"") + kWsdl + NomeServico(servico) +
                                          QStringLiteral("\"><nfeDadosMsg>")
                                    : QStringLiteral("<nfeDadosMsg xmlns=\"") + kWsdl + NomeServico(servico) + QStringLiteral("\">");
  const QString fecha = distribuicao ? QStringLiteral("</nfeDadosMsg></nfeDistDFeInteresse>") : QStringLiteral("</nfeDadosMsg>");
  const QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:soap12=\"") + kSoap12 +
                    QStringLiteral("\"><soap12:Body>") + abre + m + fecha + QStringLiteral("</soap12:Body></soap12:Envelope>");
  return s.toUtf8();
}

namespace {

QString Interior(const QString &texto, const QString &elemento)
{
  const qsizetype abre = texto.indexOf(u'<' + elemento);
  if (abre < 0)
    return QString();
  const qsizetype inicio = texto.indexOf(u'>', abre);
  const qsizetype fim = texto.lastIndexOf(QStringLiteral("</") + elemento);
  if (inicio < 0 || fim < inicio)
    return QString();
  return texto.mid(inicio + 1, fim - inicio - 1).trimmed();
}

} // namespace

QString MensagemDaResposta(const QByteArray &resposta)
{
  const QString texto = QString::fromUtf8(resposta);
  const QString r = Interior(texto, QStringLiteral("nfeResultMsg"));
  return r.isEmpty() ? Interior(texto, QStringLiteral("nfeDistDFeInteresseResult")) : r;
}

QString MensagemDaRequisicao(const QByteArray &envelope)
{
  return Interior(QString::fromUtf8(envelope), QStringLiteral("nfeDadosMsg"));
}

void ITransporteSefaz::EnviarSemEsperar(const TRequisicaoSefaz &req, TFimEnvio fim)
{
  QByteArray corpo;
  QString erro;
  try {
    corpo = Enviar(req);
  } catch (const Exception &e) {
    erro = e.Message();
  }
  fim(corpo, erro);
}

namespace {

// The request posted with the company's certificate and the time limit; the flag tells, once it
// ends, whether the encrypted channel ever opened (before that nothing of the request left).
QNetworkReply *Postar(QNetworkAccessManager &rede, const TRequisicaoSefaz &req, std::shared_ptr<bool> cifrado)
{
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  if (req.sslType == 5)
    ssl.setProtocol(QSsl::TlsV1_2);
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!req.autoridadesExtras.isEmpty())
    ssl.addCaCertificates(req.autoridadesExtras);
  if (!req.pfx.isEmpty()) {
    QBuffer b;
    b.setData(req.pfx);
    b.open(QIODevice::ReadOnly);
    QSslKey chave;
    QSslCertificate certificado;
    QList<QSslCertificate> cadeia;
    QByteArray senha = req.senhaPfx.toUtf8();
    const bool ok = QSslCertificate::importPkcs12(&b, &chave, &certificado, &cadeia, senha);
    senha.fill('\0');
    if (!ok)
      throw ESefazNFe(QStringLiteral("Não foi possível abrir o certificado digital: senha incorreta ou arquivo danificado."));
    ssl.setPrivateKey(chave);
    ssl.setLocalCertificate(certificado);
    if (!cadeia.isEmpty())
      ssl.setLocalCertificateChain(QList<QSslCertificate>{certificado} + cadeia);
  }
  QNetworkRequest r{QUrl(req.url)};
  r.setSslConfiguration(ssl);
  const QByteArray tipo = QByteArray("application/soap+xml; charset=utf-8; action=\"") + req.acao.toUtf8() + '"';
  r.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
  r.setTransferTimeout(req.timeOutMs);
  QNetworkReply *resposta = rede.post(r, req.corpo);
  QObject::connect(resposta, &QNetworkReply::encrypted, resposta, [cifrado] { *cifrado = true; });
  return resposta;
}

// The reply body of a finished request, or the failure: ESefazSemResposta once the channel was
// open, ESefazSemComunicacao when nothing of the request can have left.
QByteArray Concluir(QNetworkReply *resposta, bool cifrado, int timeOutMs)
{
  const QByteArray corpo = resposta->readAll();
  const auto erro = resposta->error();
  const QString texto = resposta->errorString();
  const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  resposta->deleteLater();
  auto falha = [cifrado](const QString &motivo) {
    if (cifrado)
      throw ESefazSemResposta(motivo);
    throw ESefazSemComunicacao(motivo);
  };
  if (erro == QNetworkReply::OperationCanceledError || erro == QNetworkReply::TimeoutError)
    falha(QStringLiteral("Tempo esgotado na comunicação com a SEFAZ (%1 ms).").arg(timeOutMs));
  // A SOAP fault comes with status 500 and a body worth reading.
  if (erro != QNetworkReply::NoError && corpo.isEmpty())
    falha(QStringLiteral("Falha na comunicação com a SEFAZ: ") + texto);
  if (status >= 400 && MensagemDaResposta(corpo).isEmpty())
    falha(QStringLiteral("A SEFAZ respondeu com erro HTTP %1: %2").arg(status).arg(QString::fromUtf8(corpo.left(500))));
  return corpo;
}

} // namespace

TTransporteHttps::TTransporteHttps() = default;
TTransporteHttps::~TTransporteHttps() = default;

QByteArray TTransporteHttps::Enviar(const TRequisicaoSefaz &req)
{
  QNetworkAccessManager rede;
  auto cifrado = std::make_shared<bool>(false);
  QNetworkReply *resposta = Postar(rede, req, cifrado);
  QEventLoop laco;
  QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
  laco.exec();
  return Concluir(resposta, *cifrado, req.timeOutMs);
}

void TTransporteHttps::EnviarSemEsperar(const TRequisicaoSefaz &req, TFimEnvio fim)
{
  if (!fRede)
    fRede = std::make_unique<QNetworkAccessManager>();
  auto cifrado = std::make_shared<bool>(false);
  QNetworkReply *resposta = nullptr;
  try {
    resposta = Postar(*fRede, req, cifrado);
  } catch (const Exception &e) {
    fim(QByteArray(), e.Message());
    return;
  }
  const int timeOut = req.timeOutMs;
  QObject::connect(resposta, &QNetworkReply::finished, fRede.get(), [resposta, cifrado, timeOut, fim] {
    QByteArray corpo;
    QString erro;
    try {
      corpo = Concluir(resposta, *cifrado, timeOut);
    } catch (const Exception &e) {
      erro = e.Message();
    }
    fim(corpo, erro);
  });
}

} // namespace nfe
