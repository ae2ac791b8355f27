#pragma once
// A TCP relay between a connection and the test server, for a network that fails at a chosen
// moment. It runs in a thread of its own because the database client blocks the test's thread
// while it waits for a reply. A cut applies to the first statement whose text begins with a given
// text (a query or a statement being prepared): the relay either drops the link before the
// statement reaches the server, or lets the server run it and drops the link before its reply
// gets back.
#include <QByteArray>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <atomic>

class TProxyTcp : public QThread
{
public:
  enum class Corte { AntesDoComando, AntesDaResposta };

  explicit TProxyTcp(quint16 portaServidor);
  ~TProxyTcp() override;

  // The port the relay listens on (127.0.0.1).
  quint16 Porta() const { return fPorta; }
  // Arms one cut, for the next statement beginning with inicio (letter case ignored); with
  // aposEscrita, only one that comes after a write (a read's own end commits too).
  void CortarEm(const QByteArray &inicio, Corte corte, bool aposEscrita = false);
  // The armed cut has happened.
  bool Cortou() const { return fCortou; }

protected:
  void run() override;

private:
  // The cut to make for this statement text, if it is the armed one (then disarmed).
  bool Corta(const QByteArray &texto, Corte &corte);

  quint16 fPortaServidor;
  quint16 fPorta = 0;
  QSemaphore fPronto;
  QMutex fTrava;
  QByteArray fInicio;
  bool fAposEscrita = false;
  Corte fCorte = Corte::AntesDoComando;
  std::atomic<bool> fCortou{false};
};
