#pragma once
// A food-ordering platform on 127.0.0.1 for the channel and manager tests: answers each request by
// its method and path (query left out) with the next scripted reply of that route (the last one
// repeats), after the reply's delay, and keeps every request with its headers and body. A route
// with nothing scripted answers 404.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QQueue>
#include <QString>

class QTcpServer;
class QTcpSocket;

class ServidorPlataforma : public QObject
{
public:
  struct Requisicao
  {
    QByteArray metodo;
    QByteArray caminho;
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
    QByteArray corpo;
  };
  struct Resposta
  {
    int status = 200;
    QByteArray corpo;
    int atraso = 0;              // milliseconds before the reply
    QByteArray cabecalhosExtras; // lines ending in "\r\n"
  };

  explicit ServidorPlataforma(QObject *parent = nullptr);
  bool Iniciar();
  // "http://127.0.0.1:port" + caminho
  QString Endereco(const QString &caminho = {}) const;

  // rota: "GET /v3.0/events:polling"
  void Roteiro(const QString &rota, const Resposta &r) { fRoteiro[rota].enqueue(r); }
  void Roteiro(const QString &rota, int status, const QByteArray &corpo = {}, int atraso = 0)
  {
    fRoteiro[rota].enqueue({status, corpo, atraso, {}});
  }
  // The route's script replaced by this one reply.
  void Trocar(const QString &rota, int status, const QByteArray &corpo = {}, int atraso = 0)
  {
    fRoteiro.remove(rota);
    Roteiro(rota, status, corpo, atraso);
  }
  void Limpar()
  {
    fRoteiro.clear();
    Requisicoes.clear();
  }
  // The requests of a route, in order.
  QList<Requisicao> De(const QString &rota) const;

  QList<Requisicao> Requisicoes;

private:
  void Atender(QTcpSocket *socket);
  void Concluir(QTcpSocket *socket, const QByteArray &pedido);

  QTcpServer *fServidor = nullptr;
  QHash<QString, QQueue<Resposta>> fRoteiro;
};
