#pragma once
// A web server for the delivery tests on 127.0.0.1: answers each request with the next scripted
// reply and keeps every request with its headers and form parts.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QQueue>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

class ServidorHttpTeste : public QObject
{
public:
  struct Parte
  {
    QByteArray cabecalhos; // the part's header block as sent
    QString nomeArquivo;
    QByteArray tipo;
    QByteArray conteudo;
  };
  struct Requisicao
  {
    QByteArray metodo;
    QByteArray caminho;
    QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
    QByteArray corpo;
    QMap<QString, Parte> partes;              // the multipart form, by part name
  };
  enum class Modo { Responder, Fechar, Calar }; // Fechar cuts a reply short, Calar never answers
  struct Resposta
  {
    Modo modo = Modo::Responder;
    int status = 200;
    QByteArray corpo;
    QByteArray cabecalhosExtras; // lines ending in "\r\n"
  };

  explicit ServidorHttpTeste(QObject *parent = nullptr);
  bool Iniciar();
  // Over TLS with the certificate and key (PEM); the client must trust their authority.
  bool IniciarTls(const QByteArray &certificadoPem, const QByteArray &chavePem);
  // "http://127.0.0.1:port" (or "https://") + caminho
  QString Endereco(const QString &caminho = QStringLiteral("/")) const;

  // With the queue empty every request gets 200 with an empty body.
  void Enfileirar(const Resposta &r) { fRespostas.enqueue(r); }
  void Enfileirar(int status, const QByteArray &corpo) { fRespostas.enqueue({Modo::Responder, status, corpo, {}}); }
  void EnfileirarModo(Modo modo) { fRespostas.enqueue({modo, 0, {}, {}}); }

  QList<Requisicao> Requisicoes;
  // Called on each request before it is answered.
  std::function<void(const Requisicao &)> AoReceber;

private:
  void Atender(QTcpSocket *socket);
  void Concluir(QTcpSocket *socket, const QByteArray &pedido);

  QTcpServer *fServidor = nullptr;
  bool fTls = false;
  QQueue<Resposta> fRespostas;
};
