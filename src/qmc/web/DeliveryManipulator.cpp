/*
 * Polls the delivery platforms from one chosen station and hands new orders to the import. A timer
 * starts a cycle that runs as a chain of asynchronous requests: tokens, then for each channel its
 * events, the orders they name and the acknowledgement. Each reply continues through Seguir(),
 * which keeps database work out of a nested wait, and the cycle's state travels along in a shared
 * TCiclo. fExecutando is held from the start of a cycle to its end, so two cycles never overlap.
 * Events are stored before their orders are read, and those whose order failed are not
 * acknowledged.
 */
#include "qmc/web/DeliveryManipulator.h"

#include "foundation/Configuracoes.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Instalacao.h"
#include "core/LogErro.h"
#include "foundation/Segredo.h"
#include "foundation/SerialMaquina.h"
#include "platform/db/Conexao.h"
#include "platform/db/EventosConexao.h"
#include "platform/db/Transacao.h"
#include "data/qmc/ConsultaQmc.h"
#include "qmc/web/ServicoDeliveryWeb.h"

#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

namespace {

// The one manager of the program: set by GetInstance(), and cleared by DeleteInstance() or by the
// destructor.
TDeliveryManipulator *gDeliveryManipulator = nullptr;

// A local static is created on first use, so installing an alert does not depend on the
// initialisation order of other units.
std::unique_ptr<IAlertaDelivery> &AlertaDeliveryInstalado()
{
  static std::unique_ptr<IAlertaDelivery> a;
  return a;
}

// The installation's section of the platforms: API addresses, the iFood client of the
// installation and the request timeout.
const QString kSecaoDeliveryWeb = QStringLiteral("DeliveryWeb");
constexpr int kTempoLimiteDeliveryWeb = 20000;

// A setting of group "VRZM", trimmed.
QString ConfigDeliveryWeb(const QSqlDatabase &conexao, const QString &chave)
{
  return GetConfig(QStringLiteral("VRZM"), chave, QString(), conexao).toString().trimmed();
}

// A sealed setting in clear; a value this station cannot open counts as missing (its reason goes
// to the log, never the value).
QString SegredoDeliveryWeb(const QSqlDatabase &conexao, const QString &chave)
{
  const QString selado = ConfigDeliveryWeb(conexao, chave);
  if (selado.isEmpty())
    return {};
  try {
    return RevelarSegredo(selado).trimmed();
  } catch (const std::exception &e) {
    GravarLogErro(QStringLiteral("TDeliveryManipulator: \"") + chave + QStringLiteral("\": ") + ExceptionMessage(e));
    return {};
  }
}

// Does nothing while no alert is installed, so the cycle also runs without a user interface.
void AlertarDelivery(const QString &titulo, const QString &texto)
{
  if (AlertaDeliveryInstalado())
    AlertaDeliveryInstalado()->Alertar(titulo, texto);
}

// The main window's view of the manager.
class TServicoDeliveryWeb : public IDeliveryWeb
{
public:
  void Iniciar() override
  {
    // The manager is looked up at each call instead of being kept, so a call after
    // DeleteInstance() does nothing.
    if (TDeliveryManipulator *m = TDeliveryManipulator::Instancia())
      m->Iniciar();
  }
};

} // namespace

void InstalarAlertaDelivery(std::unique_ptr<IAlertaDelivery> alerta) { AlertaDeliveryInstalado() = std::move(alerta); }
IAlertaDelivery *AlertaDelivery() { return AlertaDeliveryInstalado().get(); }

// The state of one cycle. The pending callbacks hold it by shared_ptr, so it lives exactly as long
// as some step still needs it.
struct TDeliveryManipulator::TCiclo
{
  bool recebeu = false;
  int importados = 0;
  std::shared_ptr<TListEvents> eventos;
  // Index of the next event to look at in eventos.
  size_t evento = 0;
  // Events of the current list whose order failed: they stay unacknowledged.
  QSet<QString> retidos;
};

// The connection matters only to the call that creates the manager; later calls may pass null. The
// pointer is assigned after the constructor succeeds, so after a failure the next call tries
// again.
TDeliveryManipulator *TDeliveryManipulator::GetInstance(const QSqlDatabase *aConector)
{
  if (!gDeliveryManipulator) {
    try {
      if (!aConector || !aConector->isValid())
        throw Exception(QStringLiteral("Informe o conector para o TDeliveryManipulator"));
      gDeliveryManipulator = new TDeliveryManipulator(*aConector);
    } catch (const std::exception &e) {
      throw Exception(QStringLiteral("TDeliveryManipulator.GetInstance: ") + ExceptionMessage(e));
    }
  }
  return gDeliveryManipulator;
}

TDeliveryManipulator *TDeliveryManipulator::Instancia() { return gDeliveryManipulator; }

void TDeliveryManipulator::Create()
{
  throw Exception(QStringLiteral("Para obter um TDeliveryManipulator invoque o método GetIntance"));
}

void TDeliveryManipulator::DeleteInstance()
{
  // The pointer is cleared before the delete, so Instancia() already answers null while the object
  // is being destroyed.
  TDeliveryManipulator *m = gDeliveryManipulator;
  gDeliveryManipulator = nullptr;
  try {
    delete m;
  } catch (...) {
  }
}

TDeliveryManipulator::TDeliveryManipulator(const QSqlDatabase &aConector)
{
  // A connection of its own, opened with the caller's parameters, keeps the transactions of the
  // cycle apart from those of the caller. Settings and import both use it, so it must come first.
  fConexao = AbrirConexao(ParametrosDe(aConector));
  try {
    LerConfiguracoes();
    fTimerDelivery = new QTimer(this);
    // In milliseconds: the first cycle comes 30 seconds after Iniciar(), not at once.
    fTimerDelivery->setInterval(30000);
    connect(fTimerDelivery, &QTimer::timeout, this, &TDeliveryManipulator::Ciclo);
    fImportacao = std::make_unique<TImportacaoDelivery>(fConexao);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the connection has to
    // be closed here.
    FecharConexao(fConexao);
    throw;
  }
}

TDeliveryManipulator::~TDeliveryManipulator()
{
  if (gDeliveryManipulator == this)
    gDeliveryManipulator = nullptr;
  if (fConexao.isValid()) {
    FecharConexao(fConexao);
  }
}

// Creates a channel only for a platform whose settings are complete. The order of creation is the
// order in which a cycle visits the channels.
void TDeliveryManipulator::LerConfiguracoes()
{
  const TIniFile ini(ArquivoInstalacao());
  // Missing or non-numeric text reads as 0, which selects the default like any other value that is
  // not positive.
  const int tempo = ini.ReadString(kSecaoDeliveryWeb, QStringLiteral("TempoLimite"), QString()).toInt();
  const int tempoLimite = tempo > 0 ? tempo : kTempoLimiteDeliveryWeb;

  const QString chave2Me = SegredoDeliveryWeb(fConexao, QStringLiteral("Chave2Me"));
  const QString url2Me = ini.ReadString(kSecaoDeliveryWeb, QStringLiteral("Url2Me"), QString()).trimmed();
  // A missing key means the platform is not used and passes silently; a key without an address is
  // a setup mistake and is logged.
  if (!chave2Me.isEmpty()) {
    if (url2Me.isEmpty()) {
      GravarLogErro(QStringLiteral("TDeliveryManipulator: endereço da plataforma 2Me não configurado em ") +
                    ArquivoInstalacao());
    } else {
      auto *canal = new TDelivery2Me(url2Me, tempoLimite, this);
      canal->SetAuthorization(chave2Me);
      fLstDeliveryWeb.push_back(canal);
    }
  }

  // The client of the installation is the default of the client id and secret: no credential is
  // built into the program.
  QString cliente = ConfigDeliveryWeb(fConexao, QStringLiteral("CredencialIfood"));
  if (cliente.isEmpty())
    cliente = ini.ReadString(kSecaoDeliveryWeb, QStringLiteral("CredencialIfood"), QString()).trimmed();
  QString segredo = SegredoDeliveryWeb(fConexao, QStringLiteral("SenhaShIfood"));
  if (segredo.isEmpty())
    segredo = ini.ReadString(kSecaoDeliveryWeb, QStringLiteral("SenhaShIfood"), QString()).trimmed();
  // User and password, unlike the client id and secret, have no fallback in the installation's
  // file. All four must be present for the channel to exist.
  const QString usuario = ConfigDeliveryWeb(fConexao, QStringLiteral("UsuarioIfood"));
  const QString senha = SegredoDeliveryWeb(fConexao, QStringLiteral("SenhaIfood"));
  const QString urlIfood = ini.ReadString(kSecaoDeliveryWeb, QStringLiteral("UrlIfood"), QString()).trimmed();
  if (!cliente.isEmpty() && !segredo.isEmpty() && !usuario.isEmpty() && !senha.isEmpty()) {
    if (urlIfood.isEmpty()) {
      GravarLogErro(QStringLiteral("TDeliveryManipulator: endereço da plataforma iFood não configurado em ") +
                    ArquivoInstalacao());
    } else {
      auto *canal = new TDeliveryIfood(urlIfood, tempoLimite, this);
      // Held for the token request at the start of every cycle.
      canal->GuardarCredenciais(cliente, segredo, usuario, senha);
      fLstDeliveryWeb.push_back(canal);
    }
  }

  // The station chosen to poll; Ciclo() compares it with this machine's serial, so the other
  // stations stay idle.
  fSerialDelivery = ConfigDeliveryWeb(fConexao, QStringLiteral("MaquinaDeliveryWeb"));
  fSerialMaquina = GetSerialMaquina();
}

void TDeliveryManipulator::Iniciar()
{
  // A second call must not restart the timer, which would push the next cycle back.
  if (fIniciar)
    return;
  fTimerDelivery->start();
  fIniciar = true;
}

// Stops only future cycles; one already running goes on to its end.
void TDeliveryManipulator::Parar()
{
  fTimerDelivery->stop();
  fIniciar = false;
}

void TDeliveryManipulator::Refresh()
{
  // Runs a cycle without waiting for the timer. The conditions in Ciclo() still apply, so nothing
  // happens before Iniciar().
  if (!fExecutando)
    Ciclo();
}

// Runs the next step of the cycle now, or looks again every 20 ms while a synchronous status
// request is waiting. Passing this as the timer's context drops the pending step if the manager is
// destroyed meanwhile.
void TDeliveryManipulator::Seguir(std::function<void()> passo)
{
  if (ADeliveryWeb::EsperasEmCurso() == 0) {
    try {
      passo();
    } catch (const std::exception &e) {
      // A step that fails ends the cycle; the events not yet acknowledged come again.
      GravarLogErro(QStringLiteral("TDeliveryManipulator: ") + ExceptionMessage(e));
      // Releasing the flag is essential: left set, it would make every later Ciclo() return at
      // once. On this path CicloConcluido is not emitted.
      EncerrarLeitura(fConexao);
      fExecutando = false;
    }
    return;
  }
  // An operator's status report is waiting for its reply inside an action: the cycle's database
  // work waits until that action is over.
  QTimer::singleShot(20, this, [this, passo = std::move(passo)]() mutable { Seguir(std::move(passo)); });
}

void TDeliveryManipulator::Ciclo()
{
  // A timer tick during a running cycle is dropped, not queued. An empty configured serial means
  // that no station polls.
  if (fExecutando || !fIniciar || fSerialDelivery.isEmpty() || fSerialDelivery != fSerialMaquina)
    return;
  fExecutando = true;
  auto c = std::make_shared<TCiclo>();
  Autorizar(c, 0);
}

// Calls itself for one channel after the other, and reading events starts only when the last token
// has arrived. A single failed token ends the cycle for all channels, including those that need
// none.
void TDeliveryManipulator::Autorizar(const std::shared_ptr<TCiclo> &c, size_t indice)
{
  // A new token on every cycle for each iFood channel.
  while (indice < fLstDeliveryWeb.size() && !qobject_cast<TDeliveryIfood *>(fLstDeliveryWeb[indice]))
    ++indice;
  if (indice >= fLstDeliveryWeb.size()) {
    LerEventos(c, 0);
    return;
  }
  // The callbacks copy c and r because the step may run later, when the reference to the reply is
  // no longer valid.
  fLstDeliveryWeb[indice]->RefreshAuthorizationAsync([this, c, indice](const TReturnBoolean &r) {
    Seguir([this, c, indice, r] {
      if (r.HasError) {
        GravarLogErro(QStringLiteral("TDeliveryManipulator: token: ") + r.Mensage);
        AlertarDelivery(QStringLiteral("Erro Delivery"), QStringLiteral("Entrar em contato com Suporte."));
        Encerrar(c);
        return;
      }
      Autorizar(c, indice + 1);
    });
  });
}

// Handles one channel and moves to the next by index. A read that fails ends the cycle, so the
// channels after it wait for the next one.
void TDeliveryManipulator::LerEventos(const std::shared_ptr<TCiclo> &c, size_t canal)
{
  if (canal >= fLstDeliveryWeb.size()) {
    Encerrar(c);
    return;
  }
  fLstDeliveryWeb[canal]->GetEventsAsync([this, c, canal](const TRetornoEventos &r) {
    Seguir([this, c, canal, r] {
      if (r.HasError || !r.Value) {
        // Nothing acknowledged: the events come again in a later cycle.
        Encerrar(c);
        return;
      }
      // List, position and held ids belong to one channel and start afresh here; importados keeps
      // counting over the whole cycle.
      c->eventos = r.Value;
      c->evento = 0;
      c->retidos.clear();
      try {
        // Must come before any order is read or event acknowledged: an acknowledged event is not
        // expected again, so its record has to exist by then.
        GravarEventos(*c->eventos, fLstDeliveryWeb[canal]->TipoDelivery());
      } catch (const std::exception &e) {
        // Events that could not be kept are not acknowledged: they come again.
        GravarLogErro(QStringLiteral("TDeliveryManipulator: eventos: ") + ExceptionMessage(e));
        Encerrar(c);
        return;
      }
      if (c->eventos->empty()) {
        LerEventos(c, canal + 1);
        return;
      }
      c->recebeu = true;
      ProximoEvento(c, canal);
    });
  });
}

// Moves to the next event that announces a new order and imports it, one at a time; the reply
// calls this method again. When the list is used up, the acknowledgement follows. Events passed
// over here are acknowledged with the rest.
void TDeliveryManipulator::ProximoEvento(const std::shared_ptr<TCiclo> &c, size_t canal)
{
  ADeliveryWeb *web = fLstDeliveryWeb[canal];
  const bool ifood = web->TipoDelivery() == 1;
  while (c->evento < c->eventos->size()) {
    const TEvents &e = c->eventos->at(c->evento);
    if ((ifood && e.fCode == u"PLACED") || (!ifood && e.fCode == u"PENDING_APPROVAL"))
      break;
    ++c->evento;
  }
  if (c->evento >= c->eventos->size()) {
    ConfirmarEventos(c, canal);
    return;
  }
  // A copy, because the callback outlives this call and needs the ids for the log and for retidos.
  const TEvents evento = c->eventos->at(c->evento);
  web->GetOrderAsync(evento.fCorrelationId, [this, c, canal, evento](const TRetornoPedido &r) {
    Seguir([this, c, canal, evento, r] {
      ADeliveryWeb *web = fLstDeliveryWeb[canal];
      // Advanced before the outcome is known, so an order that fails cannot be requested again
      // within the same cycle.
      ++c->evento;
      if (r.HasError || !r.Value) {
        // Read again when the platform sends the event again.
        GravarLogErro(QStringLiteral("TDeliveryManipulator: pedido ") + evento.fCorrelationId + QStringLiteral(": ") +
                      r.Mensage);
        c->retidos.insert(evento.fId);
        ProximoEvento(c, canal);
        return;
      }
      QString erro;
      // Existente takes neither branch below: the event goes on to be acknowledged, without
      // counting as a new order.
      const TImportacaoDelivery::TResultado resultado = fImportacao->ImportarPedido(*web, *r.Value, erro);
      if (resultado == TImportacaoDelivery::TResultado::Falhou) {
        GravarLogErro(QStringLiteral("TDeliveryManipulator: pedido ") + evento.fCorrelationId + QStringLiteral(": ") +
                      erro);
        c->retidos.insert(evento.fId);
        ProximoEvento(c, canal);
        return;
      }
      if (resultado == TImportacaoDelivery::TResultado::Importado)
        ++c->importados;
      // Reported only for an order imported just now, and under fReference, the same id the sale
      // stores. The next event waits for this reply, so requests stay in sequence.
      if (resultado == TImportacaoDelivery::TResultado::Importado && web->TipoDelivery() == 1) {
        // The answer is not looked at.
        web->SetStatusOrderAsync(r.Value->fReference, soIntegrated, [this, c, canal](const TReturnBoolean &) {
          Seguir([this, c, canal] { ProximoEvento(c, canal); });
        });
        return;
      }
      ProximoEvento(c, canal);
    });
  });
}

// Sends the events that were not held back: with e1, e2 and e3 read and e2 held, the body names e1
// and e3. When all are held no request is made.
void TDeliveryManipulator::ConfirmarEventos(const std::shared_ptr<TCiclo> &c, size_t canal)
{
  TListEvents confirmar;
  for (const TEvents &e : *c->eventos)
    if (!c->retidos.contains(e.fId))
      confirmar.push_back(e);
  if (confirmar.empty()) {
    LerEventos(c, canal + 1);
    return;
  }
  // The answer is not looked at: an event left unacknowledged comes again and finds its sale.
  fLstDeliveryWeb[canal]->SetAcknowEventsAsync(confirmar.ToListId(), [this, c, canal](const TReturnBoolean &) {
    Seguir([this, c, canal] { LerEventos(c, canal + 1); });
  });
}

void TDeliveryManipulator::Encerrar(const std::shared_ptr<TCiclo> &c)
{
  // Released before the alert and the signal, so a receiver of either can start a new cycle
  // through Refresh().
  fExecutando = false;
  if (c->importados > 0)
    AlertarDelivery(QStringLiteral("Delivery Web"), QStringLiteral("Novos pedidos em espera."));
  // Also emitted with 0, after a cycle without new orders or one cut short by a token or event
  // error.
  emit CicloConcluido(c->importados);
}

// Stores the whole list in one transaction, so a failure keeps none of it and the caller leaves
// all of it unacknowledged.
void TDeliveryManipulator::GravarEventos(const TListEvents &eventos, int tipo)
{
  TTransacao t(fConexao);
  for (const TEvents &e : eventos) {
    // An event stored before is left as it is.
    qmc::Consultar(fConexao,
                   QStringLiteral("INSERT IGNORE INTO vendas_eventos (id, code, correlationId, createdAt, integrated,"
                                  " tpDeliveryWeb) VALUES (?, ?, ?, ?, ?, ?)"),
                   {e.fId, e.fCode, e.fCorrelationId, e.fCreatedAt, e.fIntegrated ? 1 : 0, tipo});
  }
  t.commit();
}

// Sends the status through the first channel of the given type and waits for the reply; Seguir()
// holds the cycle's steps back during that wait. Without such a channel the prepared "not found"
// answer is returned.
TReturnBoolean TDeliveryManipulator::SetStatusOrder(int Tipo, const QString &ID, TStatusOrder StatusOrder)
{
  TReturnBoolean r;
  r.Clear();
  r.Mensage = QStringLiteral("Objeto não encontrado.");
  // Type 9 is answered as done without contacting a platform.
  if (Tipo == 9) {
    r.HasError = false;
    r.Value = true;
    r.Mensage = QStringLiteral("Delivery Web.");
    return r;
  }
  for (ADeliveryWeb *canal : fLstDeliveryWeb)
    if (canal->TipoDelivery() == Tipo)
      return canal->SetStatusOrder(ID, StatusOrder);
  return r;
}

// Can be called whether or not the manager exists; without one the answer carries the same message
// as an unknown type, even for type 9.
TReturnBoolean TDeliveryManipulator::ReportarStatus(int Tipo, const QString &ID, TStatusOrder StatusOrder)
{
  if (TDeliveryManipulator *m = Instancia())
    return m->SetStatusOrder(Tipo, ID, StatusOrder);
  TReturnBoolean r;
  r.Clear();
  r.Mensage = QStringLiteral("Objeto não encontrado.");
  return r;
}

// Creates the manager but does not start it: polling begins with Iniciar() on the returned
// service. The result is null when the manager could not be created, so the caller has to check
// it.
std::unique_ptr<IDeliveryWeb> CriarServicoDeliveryWeb(QSqlDatabase &conexao)
{
  try {
    TDeliveryManipulator::GetInstance(&conexao);
  } catch (const std::exception &e) {
    // The program starts without web orders; the reason is in the log.
    GravarLogErro(ExceptionMessage(e));
    return nullptr;
  }
  return std::make_unique<TServicoDeliveryWeb>();
}
