/*
 * Plays a scripted HTTP peer for tests over a local socket. Iniciar must run before Endereco,
 * since fServidor is null until then. Atender gathers an accepted socket's bytes until a whole
 * request is there; Concluir then parses it, files it in Requisicoes, takes a reply from fRoteiro
 * and sends it from a timer. All of this runs on signals, so the thread's event loop must turn
 * before a reply can go out.
 */
#include "ServidorPlataforma.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

QMap<QByteArray, QByteArray> CabecalhosPlataforma(const QByteArray &bloco, QByteArray *primeira)
{
  QMap<QByteArray, QByteArray> r;
  const QList<QByteArray> linhas = bloco.split('\n');
  for (int i = 0; i < linhas.size(); ++i) {
    // Splitting on '\n' leaves the '\r' of each line end behind; trimmed() takes it off.
    const QByteArray linha = linhas.at(i).trimmed();
    if (i == 0) {
      *primeira = linha;
      continue;
    }
    const qsizetype dois = linha.indexOf(':');
    // Only the first colon divides, so "Host: localhost:80" gives the key "host" and the value
    // "localhost:80".
    if (dois > 0)
      r.insert(linha.left(dois).trimmed().toLower(), linha.mid(dois + 1).trimmed());
  }
  return r;
}

QByteArray FraseStatusPlataforma(int status)
{
  switch (status) {
  case 200: return "OK";
  case 201: return "Created";
  case 202: return "Accepted";
  case 204: return "No Content";
  case 302: return "Found";
  case 400: return "Bad Request";
  case 401: return "Unauthorized";
  case 404: return "Not Found";
  case 500: return "Internal Server Error";
  default: return "Status";
  }
}

} // namespace

ServidorPlataforma::ServidorPlataforma(QObject *parent) : QObject(parent) {}

bool ServidorPlataforma::Iniciar()
{
  fServidor = new QTcpServer(this);
  connect(fServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
    while (QTcpSocket *s = fServidor->nextPendingConnection())
      Atender(s);
  });
  // Port 0 lets the system pick a free port, so two servers can listen at once; Endereco reads the
  // port back.
  return fServidor->listen(QHostAddress::LocalHost, 0);
}

QString ServidorPlataforma::Endereco(const QString &caminho) const
{
  return QStringLiteral("http://127.0.0.1:%1").arg(fServidor->serverPort()) + caminho;
}

QList<ServidorPlataforma::Requisicao> ServidorPlataforma::De(const QString &rota) const
{
  QList<Requisicao> r;
  for (const Requisicao &q : Requisicoes)
    if (QString::fromUtf8(q.metodo + ' ' + q.caminho) == rota)
      r << q;
  return r;
}

void ServidorPlataforma::Atender(QTcpSocket *socket)
{
  // A request may arrive over several readyRead signals, so the lambda shares this buffer between
  // its calls.
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
    buffer->append(socket->readAll());
    const qsizetype fim = buffer->indexOf("\r\n\r\n");
    if (fim < 0)
      return;
    QByteArray primeira;
    const auto cab = CabecalhosPlataforma(buffer->left(fim), &primeira);
    const qsizetype tamanho = cab.value("content-length", "0").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with fim at 100 and a 20-byte body, nothing is handled
    // before 124 bytes are in.
    if (buffer->size() < fim + 4 + tamanho)
      return;
    const QByteArray pedido = buffer->left(fim + 4 + tamanho);
    buffer->remove(0, pedido.size());
    Concluir(socket, pedido);
  });
}

void ServidorPlataforma::Concluir(QTcpSocket *socket, const QByteArray &pedido)
{
  Requisicao req;
  const qsizetype fim = pedido.indexOf("\r\n\r\n");
  QByteArray primeira;
  req.cabecalhos = CabecalhosPlataforma(pedido.left(fim), &primeira);
  const QList<QByteArray> partes = primeira.split(' ');
  req.metodo = partes.value(0);
  req.caminho = partes.value(1);
  if (const qsizetype q = req.caminho.indexOf('?'); q >= 0)
    req.caminho.truncate(q);
  req.corpo = pedido.mid(fim + 4);
  Requisicoes.append(req);
  const QString rota = QString::fromUtf8(req.metodo + ' ' + req.caminho);
  Resposta r{404, {}, 0, {}};
  // With 500 and then 200 queued, the first request dequeues 500 and later ones keep getting 200,
  // because the last entry is read without being removed.
  if (auto it = fRoteiro.find(rota); it != fRoteiro.end() && !it->isEmpty())
    r = it->size() > 1 ? it->dequeue() : it->head();
  const QByteArray texto = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + FraseStatusPlataforma(r.status) +
                           "\r\nContent-Length: " + QByteArray::number(r.corpo.size()) +
                           "\r\nContent-Type: application/json\r\nConnection: close\r\n" + r.cabecalhosExtras +
                           "\r\n" + r.corpo;
  // The client may hang up during the delay and the socket is then deleted; the QPointer turns
  // null and the reply is dropped.
  QPointer<QTcpSocket> s(socket);
  QTimer::singleShot(r.atraso, this, [s, texto] {
    if (!s)
      return;
    s->write(texto);
    s->disconnectFromHost();
  });
}
