/*
 * Answers HTTP requests on the loopback address from a table the test fills beforehand, and
 * records each request before replying. It works through signals, so the event loop of its thread
 * must turn while the client waits.
 */
#pragma once
// A stand-in for the public CNPJ web service on 127.0.0.1: canned replies by CNPJ, the requests it
// received (path and headers), and a mode that never answers.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class FakeCnpjServer : public QTcpServer
{
public:
  struct Resposta
  {
    int status = 200;
    QByteArray motivo = "OK";
    QByteArray corpo;
    bool parado = false; // reads the request and never answers
  };
  struct Pedido
  {
    QByteArray caminho;
    QHash<QByteArray, QByteArray> cabecalhos;
  };

  QHash<QByteArray, Resposta> respostas; // by the path's last part
  QList<Pedido> pedidos;

  FakeCnpjServer()
  {
    // Port 0 lets the system pick a free port, which Base() reads back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *s = nextPendingConnection()) {
        // One buffer per connection, since a request may arrive in several pieces; it is freed
        // when the socket disconnects.
        auto *buffer = new QByteArray;
        connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
          delete buffer;
          s->deleteLater();
        });
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
          buffer->append(s->readAll());
          const qsizetype fim = buffer->indexOf("\r\n\r\n");
          // The headers end at the first blank line; until then, wait for more data.
          if (fim < 0)
            return;
          Pedido p;
          const QList<QByteArray> linhas = buffer->left(fim).split('\n');
          p.caminho = linhas.value(0).split(' ').value(1);
          for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QByteArray l = linhas[i].trimmed();
            const qsizetype dois = l.indexOf(':');
            // Names are lower-cased because HTTP ignores their case, so look them up in lower
            // case.
            if (dois > 0)
              p.cabecalhos.insert(l.left(dois).toLower(), l.mid(dois + 1).trimmed());
          }
          pedidos << p;
          buffer->clear();
          // A path ending in /11222333000181 is looked up as 11222333000181; an unknown key gets a
          // 404.
          const QByteArray chave = p.caminho.mid(p.caminho.lastIndexOf('/') + 1);
          const Resposta r = respostas.value(chave, Resposta{404, "Not Found", "{}", false});
          // Already recorded, and the connection stays open, so the client runs into its own
          // timeout.
          if (r.parado)
            return;
          s->write("HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.motivo +
                   "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                   QByteArray::number(r.corpo.size()) + "\r\nConnection: close\r\n\r\n" + r.corpo);
          // Closes only after the pending reply is written.
          s->disconnectFromHost();
        });
      }
    });
  }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
};
