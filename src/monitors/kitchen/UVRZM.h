#pragma once
// The kitchen print queue worker: once a second it opens a connection of its own, prints every
// approved ticket of impressao_cozinhas on its printer, deletes each printed row and closes the
// connection again. It numbers the tickets, sends delivery tickets to another printer on chosen
// weekdays and raises bReiniciar after a failed pass, which the service answers with a restart.
//
// The service and the worker share one thread (the event loop): bExecutar and bReiniciar are plain
// members, read and written by the service's handlers between ticks, without locks.
#include "platform/db/Conexao.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QTimer>

class TVRZM : public QObject
{
  Q_OBJECT
public:
  // Off after creation, interval 1000 ms. Failures raise "TVRZM.Create: " + the reason.
  explicit TVRZM(QObject *owner = nullptr);
  ~TVRZM() override;

  // Takes the connection values of the worker's own connection (copied, kept until the next call).
  void SetConector(const TParametrosConexao &servidor);
  // Switches the worker on (nothing when it already is) or off.
  void Iniciar();
  void Parar();
  bool bExecutar() const { return fExecutar; }
  // The last pass failed; the service's restart timer reads it.
  bool bReiniciar = false;
  // A failure was logged and no pass has printed since, or a printer still fails (the service logs
  // the recovery once).
  bool EmFalha() const { return !fFalhaRegistrada.isEmpty() || !fFalhasImpressoras.isEmpty(); }
  // The connection of the current tick succeeded.
  bool bBancoConectado() const { return fBancoConectado; }

  // Tests and the benchmark: the tick interval (1000 ms by default).
  void SetIntervalo(int ms) { fTimer.setInterval(ms); }
  // One tick: connect, run a pass when switched on, disconnect. Never raises.
  void ExecutarCiclo();

  // Whether the delivery redirection holds at that moment, given the seven weekday switches
  // (Sunday first) and the end time of the next morning.
  static bool RedirecionamentoAtivo(const QDateTime &agora, const bool dias[7], const QTime &fimDelivery);
  // The integers of a comma-separated list; entries that are not whole numbers are skipped.
  static QList<int> GruposRedirecionados(const QString &lista);

private:
  // One pass over the queue; a failure is logged and raised again as "<message> Imp: <maker>". A
  // printer that fails keeps back its own tickets only: the other printers print in the same pass.
  void ImprimirPedidosCozinha(QSqlDatabase &conexao);
  static void RegistrarFalha(const QString &mensagem);

  QTimer fTimer;
  TParametrosConexao fServidor;
  bool fExecutar = false;
  bool fBancoConectado = false;
  // A wait inside a tick (printer pauses) lets the event loop run: a tick never starts inside one.
  bool fEmCiclo = false;
  // The failure outside the printers last written to the log, until a pass runs through again.
  QString fFalhaRegistrada;
  // The last pass failed outside the printers (the next one waits for the restart).
  bool fFalhaForaDasImpressoras = false;
  // The printers whose last attempt failed ("maker|name|address"), with the failure logged.
  QHash<QString, QString> fFalhasImpressoras;
  // The rows of maker 0 already told in the log: they stay in the queue, told once.
  QSet<qint64> fRecusadas;
};
