#include "books/ServidorHttpTeste.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

QMap<QByteArray, QByteArray> LerCabecalhosHttpTeste(const QByteArray &bloco, QByteArray *primeira)
{
  QMap<QByteArray, QByteArray> r;
  const QList<QByteArray> linhas = bloco.split('\n');
  for (int i = 0; i < linhas.size(); ++i) {
    const QByteArray linha = linhas.at(i).trimmed();
    if (i == 0 && primeira) {
      *primeira = linha;
      continue;
    }
    const qsizetype dois = linha.indexOf(':');
    if (dois > 0)
      r.insert(linha.left(dois).trimmed().toLower(), linha.mid(dois + 1).trimmed());
  }
  return r;
}

QByteArray ParametroHttpTeste(const QByteArray &cabecalho, const QByteArray &nome)
{
  const QRegularExpression re(QString::fromLatin1(nome) + QStringLiteral("=\"?([^\";]*)\"?"));
  return re.match(QString::fromUtf8(cabecalho)).captured(1).toUtf8();
}

} // namespace

ServidorHttpTeste::ServidorHttpTeste(QObject *parent) : QObject(parent) {}

bool ServidorHttpTeste::Iniciar()
{
  fServidor = new QTcpServer(this);
  connect(fServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket *s = fServidor->nextPendingConnection())
      Atender(s);
  });
  return fServidor->listen(QHostAddress::LocalHost, 0);
}

bool ServidorHttpTeste::IniciarTls(const QByteArray &certificadoPem, const QByteArray &chavePem)
{
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setLocalCertificate(QSslCertificate(certificadoPem, QSsl::Pem));
  ssl.setPrivateKey(QSslKey(chavePem, QSsl::Rsa, QSsl::Pem));
  ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
  auto *servidor = new QSslServer(this);
  servidor->setSslConfiguration(ssl);
  fServidor = servidor;
  fTls = true;
  connect(fServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket *s = fServidor->nextPendingConnection())
      Atender(s);
  });
  return fServidor->listen(QHostAddress::LocalHost, 0);
}

QString ServidorHttpTeste::Endereco(const QString &caminho) const
{
  return (fTls ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(fServidor->serverPort())
         + caminho;
}

void ServidorHttpTeste::Atender(QTcpSocket *socket)
{
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
    buffer->append(socket->readAll());
    const qsizetype fim = buffer->indexOf("\r\n\r\n");
    if (fim < 0)
      return;
    const auto cab = LerCabecalhosHttpTeste(buffer->left(fim), nullptr);
    const qsizetype tamanho = cab.value("content-length", "0").toLongLong();
    if (buffer->size() < fim + 4 + tamanho)
      return;
    const QByteArray pedido = buffer->left(fim + 4 + tamanho);
    buffer->remove(0, pedido.size());
    Concluir(socket, pedido);
  });
}

void ServidorHttpTeste::Concluir(QTcpSocket *socket, const QByteArray &pedido)
{
  Requisicao req;
  const qsizetype fim = pedido.indexOf("\r\n\r\n");
  QByteArray primeira;
  req.cabecalhos = LerCabecalhosHttpTeste(pedido.left(fim), &primeira);
  const QList<QByteArray> partesLinha = primeira.split(' ');
  req.metodo = partesLinha.value(0);
  req.caminho = partesLinha.value(1);
  req.corpo = pedido.mid(fim + 4);
  const QByteArray limite = ParametroHttpTeste(req.cabecalhos.value("content-type"), "boundary");
  if (!limite.isEmpty()) {
    QList<QByteArray> blocos;
    const QByteArray separador = "--" + limite;
    for (qsizetype de = 0;;) {
      const qsizetype ate = req.corpo.indexOf(separador, de);
      blocos << req.corpo.mid(de, ate < 0 ? -1 : ate - de);
      if (ate < 0)
        break;
      de = ate + separador.size();
    }
    for (const QByteArray &bloco : blocos) {
      const qsizetype f = bloco.indexOf("\r\n\r\n");
      if (f < 0)
        continue;
      Parte p;
      p.cabecalhos = bloco.left(f).trimmed();
      const auto cabParte = LerCabecalhosHttpTeste(p.cabecalhos, nullptr);
      const QByteArray disp = cabParte.value("content-disposition");
      p.tipo = cabParte.value("content-type");
      p.nomeArquivo = QString::fromUtf8(ParametroHttpTeste(disp, "filename"));
      p.conteudo = bloco.mid(f + 4);
      if (p.conteudo.endsWith("\r\n"))
        p.conteudo.chop(2);
      req.partes.insert(QString::fromUtf8(ParametroHttpTeste(disp, "; name")), p);
    }
  }
  Requisicoes.append(req);
  if (AoReceber)
    AoReceber(req);
  const Resposta r = fRespostas.isEmpty() ? Resposta{} : fRespostas.dequeue();
  if (r.modo == Modo::Fechar) {
    // A reply cut short: the client got an answer begun, so it does not send the request again.
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
    socket->flush();
    socket->abort();
    socket->deleteLater();
    return;
  }
  if (r.modo == Modo::Calar)
    return;
  QByteArray texto = "HTTP/1.1 " + QByteArray::number(r.status) + " Resposta\r\nContent-Length: "
                     + QByteArray::number(r.corpo.size()) + "\r\nConnection: close\r\n" + r.cabecalhosExtras + "\r\n"
                     + r.corpo;
  socket->write(texto);
  socket->disconnectFromHost();
}
