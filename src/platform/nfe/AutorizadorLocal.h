#pragma once
// A local stand-in for the NF-e/NFC-e authority: an HTTPS server on 127.0.0.1 answering the 4.00
// web services the direct emitter calls (status, authorisation with and without receipt, receipt
// query, consultation, events, number voiding, distribution by key). Each request is checked
// against the official schemas and its signatures; a valid one is answered as the authority does
// in homologation (authorised with a protocol number, or refused with the usual cStat). It keeps
// what it authorised while it runs. A scripted answer may take the rules' place (the tests do).
// The program ZelmAutorizador and the tests' emulator both run it.
#include "platform/nfe/DocumentoNFe.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QSslServer;
class QSslSocket;

namespace nfe {

class TAutorizadorLocal : public QObject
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
    // The text of each leaf element of the message, the first of each name, read in one pass.
    QHash<QString, QString> valores;
    QString Valor(const QString &nome) const { return valores.value(nome); }
  };
  // The reply message (a ret... element) for a request.
  using Roteiro = std::function<QString(const Requisicao &)>;

  explicit TAutorizadorLocal(QObject *parent = nullptr);
  ~TAutorizadorLocal() override;

  // Listens on 127.0.0.1:porta (0: a free port) with the certificate and key (PEM files); false
  // when it cannot, with the reason in Erro().
  bool Iniciar(const QString &certificadoPem, const QString &chavePem, const QString &pastaSchemas, quint16 porta = 0);
  QString Erro() const { return fErro; }
  // "https://127.0.0.1:port"
  QString Base() const;
  quint16 Porta() const { return fPorta; }
  // Out of reach (nothing listens on its port) and back on the same port.
  void Parar();
  bool Retomar();
  bool NoAr() const;

  // A script in place of the rules; an empty one gives the rules back.
  void Responder(Roteiro roteiro) { fRoteiro = std::move(roteiro); }
  // The rules' answer to a request (a script may fall back on it).
  QString RespostaPadrao(const Requisicao &r);
  // Forgets the notes authorised, the batches received and the numbers voided.
  void EsquecerDocumentos();

  // Every request received and every byte of them, unless GuardarRequisicoes is off.
  bool GuardarRequisicoes = true;
  QList<Requisicao> Requisicoes;
  QByteArray Captura;
  void Limpar()
  {
    Requisicoes.clear();
    Captura.clear();
  }
  // Told of each request answered, with the reply message.
  std::function<void(const Requisicao &, const QString &resposta)> AoResponder;

  // What one client may take of it: a request larger or deeper than these is refused at once
  // (HTTP 431 for the header, cStat 214 for the body, 215 for the depth); a connection that has
  // not sent its whole request within the time limit is closed; past the number of open
  // connections the oldest goes, so that idle clients never keep another out.
  qsizetype TamanhoMaximoCabecalho = 16 * 1024;
  qsizetype TamanhoMaximoCorpo = 1024 * 1024;
  int ProfundidadeMaxima = 64;
  int PrazoPedidoMs = 5000;
  int MaximoConexoes = 128;

private:
  struct TNotaAutorizada
  {
    QString nfeAssinada;
    TProtocolo protocolo;
    bool cancelada = false;
  };
  struct TFaixaInutilizada
  {
    QString cnpj;
    int modelo = 0, serie = 0, inicial = 0, final = 0;
  };

  void Atender(QSslSocket *socket);
  QByteArray Processar(const QByteArray &linhaPedido, const QByteArray &corpo, bool certificadoCliente);
  QByteArray Responder(const Requisicao &r, const QString &retorno);
  QString Recusa(const Requisicao &r, TRetorno ret, int cStat, const QString &xMotivo) const;
  QString Autorizacao(const Requisicao &r, TRetorno ret);
  QString RetAutorizacao(const Requisicao &r, TRetorno ret);
  QString ConsultaProtocolo(const Requisicao &r, TRetorno ret);
  QString Evento(const Requisicao &r, TRetorno ret);
  QString Inutilizacao(const Requisicao &r, TRetorno ret);
  QString Distribuicao(const Requisicao &r);
  TProtocolo ProtocoloDaNota(const QString &nfeAssinada, int tpAmb);
  bool NumeroInutilizado(const QString &chave) const;
  QString NovoProtocolo(int cUF);

  QSslServer *fServidor = nullptr;
  QList<QSslSocket *> fConexoes; // open, oldest first
  quint16 fPorta = 0;
  QString fPastaSchemas, fErro;
  Roteiro fRoteiro;
  QHash<QString, TNotaAutorizada> fNotas;        // by key
  QHash<QString, QList<TProtocolo>> fLotes;      // by receipt
  QList<TFaixaInutilizada> fInutilizadas;
  qint64 fSequencia = 0;
};

// A document of a distribution reply as the authority packs it: gzip, then base64.
QString CompactarDocZip(const QString &texto);

// Makes a self-signed certificate for 127.0.0.1 and localhost and its key (PEM files, the key
// readable by its owner only); false with the reason in erro.
bool CriarCertificadoAutorizador(const QString &certificadoPem, const QString &chavePem, QString *erro);

} // namespace nfe
