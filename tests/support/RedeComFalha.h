#pragma once
// A network that fails the way a shop's does, each a real socket on 127.0.0.1: a port where nothing
// listens, a peer that takes the connection and never answers, and a relay in front of a server
// that passes each request on and loses the answer after the server acted on it.
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

namespace redefalha {

// A port of 127.0.0.1 where nothing listens (it was free a moment ago).
inline quint16 PortaFechada()
{
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const quint16 porta = s.serverPort();
  s.close();
  return porta;
}

// Takes every connection and never sends a byte back.
class ParMudo
{
public:
  bool Iniciar()
  {
    QObject::connect(&fServidor, &QTcpServer::newConnection, &fServidor, [this] {
      while (QTcpSocket *s = fServidor.nextPendingConnection())
        fConexoes.append(s);
    });
    return fServidor.listen(QHostAddress::LocalHost, 0);
  }
  quint16 Porta() const { return fServidor.serverPort(); }
  int Conexoes() const { return int(fConexoes.size()); }

private:
  QTcpServer fServidor;
  QList<QTcpSocket *> fConexoes;
};

// Relays each connection to a TLS server's port. For the next `perder` connections (all of them
// while it is negative) the server's answer is lost: the handshake passes, the records of
// application data the server sends back (TLS 1.2, content type 23) are dropped, and the client's
// connection is cut when the server closes, after the server acted on the request.
class RelePerdeResposta
{
public:
  int perder = -1;
  int perdidas = 0;

  bool Iniciar(quint16 portaServidor)
  {
    fPortaServidor = portaServidor;
    QObject::connect(&fServidor, &QTcpServer::newConnection, &fServidor, [this] {
      while (QTcpSocket *c = fServidor.nextPendingConnection())
        Ligar(c);
    });
    return fServidor.listen(QHostAddress::LocalHost, 0);
  }
  quint16 Porta() const { return fServidor.serverPort(); }

private:
  void Ligar(QTcpSocket *cliente)
  {
    const bool perde = perder != 0;
    if (perder > 0)
      --perder;
    auto *servidor = new QTcpSocket(cliente);
    QPointer<QTcpSocket> c(cliente);
    QObject::connect(cliente, &QIODevice::readyRead, servidor, [cliente, servidor] {
      if (servidor->state() == QAbstractSocket::ConnectedState)
        servidor->write(cliente->readAll());
    });
    QObject::connect(servidor, &QAbstractSocket::connected, cliente, [cliente, servidor] { servidor->write(cliente->readAll()); });
    auto pendente = std::make_shared<QByteArray>();
    auto contada = std::make_shared<bool>(false);
    QObject::connect(servidor, &QIODevice::readyRead, cliente, [this, cliente, servidor, perde, pendente, contada] {
      pendente->append(servidor->readAll());
      // Whole records only: type (1), version (2), length (2), then the record.
      while (pendente->size() >= 5) {
        const int tamanho = 5 + ((uchar(pendente->at(3)) << 8) | uchar(pendente->at(4)));
        if (pendente->size() < tamanho)
          break;
        const QByteArray registro = pendente->left(tamanho);
        pendente->remove(0, tamanho);
        if (perde && uchar(registro.at(0)) == 23) {
          if (!*contada)
            ++perdidas;
          *contada = true;
        } else {
          cliente->write(registro);
        }
      }
    });
    QObject::connect(servidor, &QAbstractSocket::disconnected, cliente, [c] {
      if (c)
        c->disconnectFromHost();
    });
    QObject::connect(cliente, &QAbstractSocket::disconnected, cliente, &QObject::deleteLater);
    servidor->connectToHost(QHostAddress::LocalHost, fPortaServidor);
  }

  QTcpServer fServidor;
  quint16 fPortaServidor = 0;
};

} // namespace redefalha
