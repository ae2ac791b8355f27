#pragma once
// A SEFAZ stand-in for the tests: an HTTPS server on 127.0.0.1 with a certificate made at run time,
// answering SOAP 1.2 requests with the reply a test scripts. It asks for the client certificate,
// checks each request against the official schema and its signatures, and keeps every byte it
// received, so a test can look for what must never travel (passwords).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QSslServer;

class EmuladorSefaz : public QObject
{
public:
  struct Requisicao
  {
    QString servico;   // "NFeAutorizacao4", ... (from the address)
    QString mensagem;  // the message inside the envelope
    QString raiz;      // its root element
    QString erroSchema;     // empty when valid
    QString erroAssinatura; // empty when every signature checks (or none is due)
    bool certificadoCliente = false;
  };
  // The reply message (a ret... element) for a request.
  using Roteiro = std::function<QString(const Requisicao &)>;

  explicit EmuladorSefaz(QObject *parent = nullptr);
  ~EmuladorSefaz() override;

  // Listens on 127.0.0.1 with the certificate and key (PEM files); false when it cannot.
  bool Iniciar(const QString &certificadoPem, const QString &chavePem, const QString &pastaSchemas);
  // "https://127.0.0.1:port"
  QString Base() const;
  // The stand-in out of reach (nothing listens on its port) and back on the same port.
  void Parar();
  bool Retomar();
  void Responder(Roteiro roteiro) { fRoteiro = std::move(roteiro); }

  QList<Requisicao> Requisicoes;
  QByteArray Captura;
  void Limpar()
  {
    Requisicoes.clear();
    Captura.clear();
  }

private:
  void Atender(class QSslSocket *socket);
  QByteArray Responder(const QByteArray &pedido, bool certificadoCliente);

  QSslServer *fServidor = nullptr;
  quint16 fPorta = 0;
  QString fPastaSchemas;
  Roteiro fRoteiro;
};
