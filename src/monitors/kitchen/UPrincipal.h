#pragma once
// The kitchen-print service: reads the server connection from "VRZM.cfg" beside the program, tests
// it, runs the queue worker and answers the service controls (start, stop, pause, continue). Three
// timers run beside it: the re-test of a missing database, the restart of a failed worker and the
// memory trim.
//
// One thread: the controls arrive as signals through the event loop, so the connected flag and
// the worker's flags are plain members shared without locks.
#include "monitors/kitchen/ServicoSystemd.h"
#include "platform/db/Conexao.h"

#include <QObject>
#include <QTimer>
#include <functional>

class TVRZM;

struct TIntervalosMonitor
{
  int VerificarMySQL = 120000;
  int ReiniciarServico = 3000;
  int ComandoMilagroso = 600000;
  int Ciclo = 1000; // the worker's tick
};

class TMyZelmMonitor : public QObject
{
  Q_OBJECT
public:
  explicit TMyZelmMonitor(const TAmbienteServico &ambiente, const TIntervalosMonitor &intervalos = {},
                          QObject *parent = nullptr);
  ~TMyZelmMonitor() override;

  // Where readiness and status lines go (systemd by default).
  void SetNotificador(std::function<void(const QString &)> notificador) { fNotificar = std::move(notificador); }

  // The service's events. Create: watchdog registration, configuration, connection test, worker.
  void ServiceCreate();
  void ServiceStart();
  void ServiceStop();
  void ServicePause();
  void ServiceContinue();

  // Reads the server section of the configuration file again and tests the connection: the
  // connected flag says whether it opened.
  bool ConectarServidor();
  // The configuration file: the program folder + "VRZM.cfg".
  static void DefinirConfiguracao();

  bool Conectado() const { return fConectado; }
  TVRZM *Worker() const { return fWorker; }
  QTimer &VerificarMySQL() { return fVerificarMySQL; }
  QTimer &ReiniciarServico() { return fReiniciarServico; }

  // Restarts of the worker so far (tests wait on it).
  int Reinicios() const { return fReinicios; }

  void VerificarMySQLTimer();
  void ReiniciarServicoTimer();
  void TimerComandoMilagrosoTimer();

private:
  // "TMyService." + handler + ": Localhost não encontrado." with, when asked, the configured host,
  // database and user (never the password); also switches the re-test on and tells systemd.
  void SemServidor(const QString &handler, bool detalhes);
  // Start and continue: connected, the queue prints again; else SemServidor(handler, detalhes).
  void Retomar(const QString &handler, bool detalhes);
  void Log(const QString &mensagem);
  void Notificar(const QString &mensagem);

  TAmbienteServico fAmbiente;
  TIntervalosMonitor fIntervalos;
  std::function<void(const QString &)> fNotificar;
  TParametrosConexao fServidor;
  bool fConectado = false;
  bool fPausado = false;
  // The worker was restarted and has not printed since.
  bool fReiniciado = false;
  int fReinicios = 0;
  TVRZM *fWorker = nullptr;
  QTimer fComandoMilagroso;
  QTimer fVerificarMySQL;
  QTimer fReiniciarServico;
};
