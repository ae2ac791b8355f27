#pragma once
// The bill-request queue: outside clients ask for a table's or card's bill by inserting the order's
// id into `impressao_conferencia`; once a second the monitor puts every requested occupied order
// into bill check, prints its pre-bill on this computer's receipt printer and deletes the request.
//
// One pass is one unit of work on the shared connection: it is committed at its end, or rolled
// back on any failure, so that every request of a failed pass stays for the next one. The pass
// holds the requests it read, so a second monitor on the database passes them over. The tick
// reopens the connection only when it is closed or lost, and leaves nothing open behind it.
#include "monitors/terminal/VezMonitor.h"

#include <QObject>
#include <QSqlDatabase>
#include <QTimer>
#include <cstdint>
#include <memory>

class TQmcDto;

class TConferencia : public QObject
{
  Q_OBJECT
public:
  // Off, interval 1000 ms.
  explicit TConferencia(TVezMonitor &vez, QObject *owner = nullptr);

  void SetConector(const QSqlDatabase &conexao) { fConector = conexao; }
  void Iniciar();
  void Parar();
  bool Executando() const { return bExecutar; }
  QTimer &Timer() { return fTimer; }

  // The order of the request, or none.
  std::shared_ptr<TQmcDto> BuscarQmc(int32_t idQmc);
  // One pass; raises after a rolled-back pass (the error log has the line).
  void ImprimirConferencias();
  // The timer's event.
  void Tick();

signals:
  // A pass failed (already logged and rolled back); told after the pass, never inside it.
  void Falhou(const QString &texto);
  // A pass printed its requests after failed ones (the fault is over).
  void Recuperou();

private:
  // Opens the connection when it is closed, and again when its session is gone.
  bool Conectar();

  TVezMonitor &fVez;
  QTimer fTimer;
  bool bExecutar = false;
  bool bBancoConectado = false;
  // Failed passes in a row are one fault: one line in the error log when it starts, one when a
  // pass prints again.
  bool fEmFalha = false;
  bool fRecuperou = false;
  QSqlDatabase fConector;
  std::shared_ptr<void> fDonoQmc;
};
