#pragma once
// The web delivery manager: the one object that talks to the food-ordering platforms. A
// process-wide singleton made at program start; it holds the configured channels, polls them every
// 30 seconds on a timer of the window's thread (only on the station whose machine identity is the
// setting "MaquinaDeliveryWeb"), stores every event, turns each new order into a pending delivery
// sale (customer, sale, items, held kitchen tickets), acknowledges the events and raises the
// desktop alert. Other code reports order states back through SetStatusOrder.
//
// The manager works on a database connection of its own, opened with the main connection's
// parameters and session state, so that the operator's open work on the main connection and the
// imports never share a transaction. Events are committed as they arrive; each order is imported
// in one transaction committed before its event is acknowledged; an order that could not be read,
// or whose customer could not be found or inserted, is rolled back and its event stays
// unacknowledged, so the platform sends it again; an order whose sale exists already (same
// `correlationId` and `tpDeliveryWeb`) is not imported twice.
//
// Every HTTP step of a cycle continues from its reply's signal: the window never waits on the
// network. While an operator's SetStatusOrder waits for its reply, the cycle holds its next step.
#include "core/Retornos.h"
#include "qmc/web/DeliveryImportacao.h"
#include "qmc/web/DeliveryWeb.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

// The desktop alert the manager raises; the program installs its window, tests a recorder.
class IAlertaDelivery
{
public:
  virtual ~IAlertaDelivery() = default;
  // Shows a non-modal alert and sounds the system beep.
  virtual void Alertar(const QString &titulo, const QString &texto) = 0;
};

// Installs the alert (null: none); the previous one is freed.
void InstalarAlertaDelivery(std::unique_ptr<IAlertaDelivery> alerta);
IAlertaDelivery *AlertaDelivery();

class TDeliveryManipulator : public QObject
{
  Q_OBJECT
public:
  // Returns the singleton, creating it on the first call with aConector (its parameters open the
  // manager's own connection). Errors: "TDeliveryManipulator.GetInstance: " + message.
  static TDeliveryManipulator *GetInstance(const QSqlDatabase *aConector = nullptr);
  // The singleton when it exists, else null (never creates).
  static TDeliveryManipulator *Instancia();
  // Always raises "Para obter um TDeliveryManipulator invoque o método GetIntance".
  [[noreturn]] static void Create();
  // Clears the singleton and frees it; errors are swallowed.
  static void DeleteInstance();

  ~TDeliveryManipulator() override;

  // Switches polling on (a second call does nothing) / off.
  void Iniciar();
  void Parar();
  // Runs one polling cycle now unless one is running.
  void Refresh();
  bool Executando() const { return fExecutando; }
  bool Iniciado() const { return fIniciar; }

  // Reports the state of the web order ID to the channel of kind Tipo and waits for the answer
  // with the event loop turning (bounded by the request timeout). Kind 9: success "Delivery Web."
  // without a call; no channel of that kind: "Objeto não encontrado.".
  TReturnBoolean SetStatusOrder(int Tipo, const QString &ID, TStatusOrder StatusOrder);
  // SetStatusOrder on the running manager; without one, "Objeto não encontrado.".
  static TReturnBoolean ReportarStatus(int Tipo, const QString &ID, TStatusOrder StatusOrder);

  // The channels in creation order (2Me first, then iFood).
  const std::vector<ADeliveryWeb *> &Canais() const { return fLstDeliveryWeb; }
  // The manager's own connection.
  const QSqlDatabase &Conexao() const { return fConexao; }
  int IdQmc() const { return fImportacao->IdQmc(); }

signals:
  // A cycle ended (whatever its outcome); imported: orders imported in it.
  void CicloConcluido(int importados);

private:
  explicit TDeliveryManipulator(const QSqlDatabase &aConector);

  // What one cycle carries from step to step.
  struct TCiclo;

  void LerConfiguracoes();

  // The cycle's steps, each continuing from the previous one's reply.
  void Ciclo();
  void Autorizar(const std::shared_ptr<TCiclo> &c, size_t indice);
  void LerEventos(const std::shared_ptr<TCiclo> &c, size_t canal);
  void ProximoEvento(const std::shared_ptr<TCiclo> &c, size_t canal);
  void ConfirmarEventos(const std::shared_ptr<TCiclo> &c, size_t canal);
  void Encerrar(const std::shared_ptr<TCiclo> &c);
  // Runs the step now, or once no synchronous status report is waiting any more.
  void Seguir(std::function<void()> passo);

  void GravarEventos(const TListEvents &eventos, int tipo);

  QSqlDatabase fConexao;
  std::vector<ADeliveryWeb *> fLstDeliveryWeb;
  QTimer *fTimerDelivery = nullptr;
  // The import of each new order, on fConexao.
  std::unique_ptr<TImportacaoDelivery> fImportacao;
  bool fExecutando = false;
  bool fIniciar = false;
  QString fSerialMaquina;
  QString fSerialDelivery;
};

