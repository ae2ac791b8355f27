#pragma once
// The service controls of a systemd service arrive as signals: SIGTERM and SIGINT stop, SIGUSR1
// pauses, SIGUSR2 continues. The handler only writes the signal's number into a pipe; the event
// loop reads it and emits Sinal, so every control runs on the one thread of the program.
#include <QObject>

class QSocketNotifier;

class TSinaisServico : public QObject
{
  Q_OBJECT
public:
  // Installs the handlers; one instance per process.
  explicit TSinaisServico(QObject *parent = nullptr);
  ~TSinaisServico() override;

signals:
  void Sinal(int numero);

private:
  void Ler();
  QSocketNotifier *fNotificador = nullptr;
};
