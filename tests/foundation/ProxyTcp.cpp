#include "ProxyTcp.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

namespace {

// Client commands that carry a statement's text: a query, a statement being prepared.
constexpr char kQuery = 0x03;
constexpr char kPrepare = 0x16;

struct Par
{
  QTcpSocket *cliente = nullptr;
  QTcpSocket *servidor = nullptr;
  QByteArray pendente;       // client bytes not yet forming a whole packet
  bool descartarResposta = false;
  bool encerrado = false;

  // abort() can emit disconnected, which is wired back to this method, so the flag is set first
  // and the second call returns at once. The sockets go through deleteLater because this runs
  // inside their own signal handlers.
  void Encerrar()
  {
    if (encerrado)
      return;
    encerrado = true;
    cliente->abort();
    servidor->abort();
    cliente->deleteLater();
    servidor->deleteLater();
  }
};

} // namespace

TProxyTcp::TProxyTcp(quint16 portaServidor) : fPortaServidor(portaServidor)
{
  start();
  // Waits until run() has stored the port, so Porta() is valid once the constructor returns.
  fPronto.acquire();
}

TProxyTcp::~TProxyTcp()
{
  quit();
  wait();
}

void TProxyTcp::CortarEm(const QByteArray &inicio, Corte corte, bool aposEscrita)
{
  QMutexLocker trava(&fTrava);
  fInicio = inicio.toUpper();
  fAposEscrita = aposEscrita;
  fCorte = corte;
  fCortou = false;
}

bool TProxyTcp::Corta(const QByteArray &texto, Corte &corte)
{
  QMutexLocker trava(&fTrava);
  const QByteArray comando = texto.trimmed().toUpper();
  // The write that clears the flag is itself let through. Armed with "COMMIT", a COMMIT after a
  // SELECT passes, an INSERT clears the flag, and the next COMMIT is cut.
  if (fAposEscrita) {
    for (const char *escrita : {"INSERT", "UPDATE", "DELETE", "REPLACE"})
      if (comando.startsWith(escrita))
        fAposEscrita = false;
    return false;
  }
  if (fInicio.isEmpty() || !comando.startsWith(fInicio))
    return false;
  // An empty text matches nothing, so the same statement sent again passes.
  fInicio.clear();
  corte = fCorte;
  fCortou = true;
  return true;
}

void TProxyTcp::run()
{
  QTcpServer servidor;
  std::vector<std::shared_ptr<Par>> pares;
  servidor.listen(QHostAddress::LocalHost);
  fPorta = servidor.serverPort();
  QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [this, &servidor, &pares] {
    while (QTcpSocket *cliente = servidor.nextPendingConnection()) {
      auto par = std::make_shared<Par>();
      pares.push_back(par);
      par->cliente = cliente;
      par->servidor = new QTcpSocket(cliente);
      QObject::connect(par->servidor, &QTcpSocket::readyRead, par->servidor, [par] {
        const QByteArray dados = par->servidor->readAll();
        // The server has answered the statement: the link goes down before the answer reaches the client.
        if (par->descartarResposta)
          par->Encerrar();
        else
          par->cliente->write(dados);
      });
      QObject::connect(cliente, &QTcpSocket::readyRead, cliente, [this, par] {
        par->pendente += par->cliente->readAll();
        // Packets: three bytes of length, one of sequence, then the payload.
        while (!par->encerrado && par->pendente.size() >= 4) {
          const auto b = [&](int i) { return quint32(quint8(par->pendente.at(i))); };
          // The length is little-endian and leaves out the header: 05 00 00 00 gives 5 + 4 = 9
          // bytes.
          const qsizetype tamanho = qsizetype(b(0) | (b(1) << 8) | (b(2) << 16)) + 4;
          if (par->pendente.size() < tamanho)
            break;
          const QByteArray pacote = par->pendente.left(tamanho);
          par->pendente.remove(0, tamanho);
          Corte corte = Corte::AntesDoComando;
          if (tamanho > 5 && (pacote.at(4) == kQuery || pacote.at(4) == kPrepare) && Corta(pacote.mid(5), corte)) {
            if (corte == Corte::AntesDoComando) {
              par->Encerrar();
              return;
            }
            par->descartarResposta = true;
          }
          par->servidor->write(pacote);
        }
      });
      QObject::connect(cliente, &QTcpSocket::disconnected, cliente, [par] { par->Encerrar(); });
      QObject::connect(par->servidor, &QTcpSocket::disconnected, par->servidor, [par] { par->Encerrar(); });
      par->servidor->connectToHost(QHostAddress::LocalHost, fPortaServidor);
    }
  });
  fPronto.release();
  exec();
  // Links still up when the relay stops go down quietly.
  for (const auto &par : pares) {
    if (par->encerrado)
      continue;
    // With the flag set and the signals detached, deleting the client runs no handler; its child,
    // the server socket, goes with it.
    par->encerrado = true;
    par->cliente->disconnect();
    par->servidor->disconnect();
    delete par->cliente;
  }
}
