#include "support/EmuladorSefaz.h"

#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/LeitorNFe.h"
#include "platform/nfe/SchemaNFe.h"

#include <QFile>
#include <QHash>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

namespace {

QByteArray Ler(const QString &arquivo)
{
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

EmuladorSefaz::EmuladorSefaz(QObject *parent) : QObject(parent) {}
EmuladorSefaz::~EmuladorSefaz() = default;

bool EmuladorSefaz::Iniciar(const QString &certificadoPem, const QString &chavePem, const QString &pastaSchemas)
{
  fPastaSchemas = pastaSchemas;
  const QSslCertificate cert(Ler(certificadoPem), QSsl::Pem);
  const QSslKey chave(Ler(chavePem), QSsl::Rsa, QSsl::Pem);
  if (cert.isNull() || chave.isNull())
    return false;
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setLocalCertificate(cert);
  ssl.setPrivateKey(chave);
  ssl.setProtocol(QSsl::TlsV1_2OrLater);
  // The client certificate is asked for and recorded; the test checks it was sent.
  ssl.setPeerVerifyMode(QSslSocket::QueryPeer);
  fServidor = new QSslServer(this);
  fServidor->setSslConfiguration(ssl);
  connect(fServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket *s = fServidor->nextPendingConnection())
      Atender(qobject_cast<QSslSocket *>(s));
  });
  if (!fServidor->listen(QHostAddress::LocalHost, 0))
    return false;
  fPorta = fServidor->serverPort();
  return true;
}

void EmuladorSefaz::Parar()
{
  if (fServidor)
    fServidor->close();
}

bool EmuladorSefaz::Retomar()
{
  return fServidor && (fServidor->isListening() || fServidor->listen(QHostAddress::LocalHost, fPorta));
}

QString EmuladorSefaz::Base() const
{
  return QStringLiteral("https://127.0.0.1:%1").arg(fPorta);
}

void EmuladorSefaz::Atender(QSslSocket *socket)
{
  if (!socket)
    return;
  auto *buffer = new QByteArray;
  connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
  connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
    buffer->append(socket->readAll());
    const qsizetype fimCab = buffer->indexOf("\r\n\r\n");
    if (fimCab < 0)
      return;
    qsizetype tamanho = 0;
    for (const QByteArray &linha : buffer->left(fimCab).split('\n'))
      if (linha.toLower().startsWith("content-length:"))
        tamanho = linha.mid(15).trimmed().toLongLong();
    if (buffer->size() < fimCab + 4 + tamanho)
      return;
    Captura += *buffer;
    const QByteArray resposta = Responder(*buffer, !socket->peerCertificate().isNull());
    buffer->clear();
    socket->write(resposta);
    socket->disconnectFromHost();
  });
  connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
}

QByteArray EmuladorSefaz::Responder(const QByteArray &pedido, bool certificadoCliente)
{
  const qsizetype fimCab = pedido.indexOf("\r\n\r\n");
  const QByteArray primeira = pedido.left(pedido.indexOf("\r\n"));
  Requisicao r;
  const QList<QByteArray> partes = primeira.split(' ');
  const QString caminho = partes.size() > 1 ? QString::fromLatin1(partes[1]) : QString();
  for (const char *s : {"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeConsultaProtocolo4", "NFeStatusServico4",
                        "NFeInutilizacao4", "NFeRecepcaoEvento4", "NFeDistribuicaoDFe"})
    if (caminho.contains(QLatin1String(s), Qt::CaseInsensitive) &&
        (r.servico.isEmpty() || QLatin1String(s).size() > r.servico.size()))
      r.servico = QLatin1String(s);
  r.mensagem = nfe::MensagemDaRequisicao(pedido.mid(fimCab + 4));
  r.raiz = nfe::RaizXML(r.mensagem);
  r.certificadoCliente = certificadoCliente;
  r.erroSchema = nfe::ValidarSchema(r.mensagem, fPastaSchemas);
  if (r.raiz == u"enviNFe" || r.raiz == u"envEvento" || r.raiz == u"inutNFe")
    nfe::VerificarAssinaturas(r.mensagem, &r.erroAssinatura);
  Requisicoes.append(r);

  // A script that cannot read the request answers nothing rather than throw through Qt's event loop.
  QString retorno;
  try {
    retorno = fRoteiro ? fRoteiro(r) : QString();
  } catch (const std::exception &e) {
    Requisicoes.last().erroSchema += QStringLiteral("\nRoteiro: ") + QString::fromUtf8(e.what());
  }
  // A script may answer a whole envelope of its own (an older service's reply).
  const QByteArray corpo = retorno.contains(QStringLiteral(":Envelope")) ? retorno.toUtf8() :
      (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                      "<soap:Body><nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/") +
       r.servico + QStringLiteral("\">") + retorno + QStringLiteral("</nfeResultMsg></soap:Body></soap:Envelope>"))
          .toUtf8();
  return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
         QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
}
