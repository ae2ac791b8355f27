#pragma once
// A print server of our own for the tests, on 127.0.0.1: answers the IPP requests CUPS clients
// send (list of queues, create a job, send its document) over HTTP and keeps the documents it
// received. It runs on its own thread because the CUPS client calls block the test's thread.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

class ServidorIppFalso
{
public:
  explicit ServidorIppFalso(const QStringList &filas);
  ~ServidorIppFalso();
  ServidorIppFalso(const ServidorIppFalso &) = delete;
  ServidorIppFalso &operator=(const ServidorIppFalso &) = delete;

  quint16 Porta() const { return fPorta; }
  // The documents received, with the queue each was sent to.
  QList<QPair<QString, QByteArray>> Documentos() const;

private:
  void Rodar();
  void Atender(int conexao);
  QByteArray Responder(const QByteArray &pedido);

  QStringList fFilas;
  int fEscuta = -1;
  quint16 fPorta = 0;
  std::atomic<bool> fParar{false};
  std::thread fThread;
  mutable std::mutex fMutex;
  QList<QPair<QString, QByteArray>> fDocumentos;
  QString fFilaDoJob;
};
