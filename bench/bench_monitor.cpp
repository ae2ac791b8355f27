// Times the kitchen-print worker as it runs: a rush of tickets queued at once for 4 network printers
// (TCP sinks on 127.0.0.1, each on a thread of its own that stamps the arrival of every ticket and
// answers the status request as a printer does), drained by the worker's own ticks, with the
// drivers' pauses on. Latency counts from the commit, so the wait for the tick is in it.
// The floor is what the worker cannot skip: the wait for the first tick and the drivers' pauses
// of every ticket, one printer after the other. The same queue drained again with the pauses off
// gives the pass's own cost per ticket: database, connection and driver.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them);
//   an optional argument: the tickets of the rush (40).
#include "ApoioBench.h"
#include "foundation/BaseConfig.h"
#include "core/Clock.h"
#include "foundation/ConfigIni.h"
#include "monitors/kitchen/UVRZM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

using namespace bench;

int kTickets = 40;
constexpr int kImpressoras = 4;
constexpr int kLinhasTicket = 12;
// The Epson driver (maker 4) pauses 150 ms before the first line and before each full chunk of 15,
// and feeds 5 blank lines at the end.
constexpr int kPausaDriverMs = 150;
constexpr int kPausasTicket = 1 + (kLinhasTicket + 5 - 1) / 15;

// A network printer on its own thread: the time each ticket's marker arrives, and all bytes.
class TSinkBench : public QObject
{
public:
  TSinkBench(QElapsedTimer *relogio) : fRelogio(relogio) {}
  void Escutar()
  {
    fServidor = new QTcpServer(this);
    fServidor->listen(QHostAddress::LocalHost);
    fPorta = fServidor->serverPort();
    connect(fServidor, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *s = fServidor->nextPendingConnection())
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Receber(s, s->readAll()); });
    });
  }
  quint16 Porta() const { return fPorta; }
  QMap<int, qint64> Chegadas()
  {
    QMutexLocker l(&fMutex);
    return fChegadas;
  }
  QByteArray Bytes()
  {
    QMutexLocker l(&fMutex);
    return fBytes;
  }
  void Limpar()
  {
    QMutexLocker l(&fMutex);
    fChegadas.clear();
    fBytes.clear();
    fVisto = 0;
  }

private:
  void Receber(QTcpSocket *socket, const QByteArray &dados)
  {
    const qint64 agora = fRelogio->nsecsElapsed();
    static const QRegularExpression marca(QStringLiteral("TICKET (\\d+) FIM"));
    QMutexLocker l(&fMutex);
    fBytes += dados;
    // DLE EOT 1: the printer answers its status, online and idle.
    if (dados.contains(QByteArray("\x10\x04\x01", 3)))
      socket->write(QByteArray("\x12", 1));
    const QString texto = QString::fromLatin1(fBytes.mid(std::max<qsizetype>(0, fVisto - 32)));
    for (auto it = marca.globalMatch(texto); it.hasNext();) {
      const int n = it.next().captured(1).toInt();
      if (!fChegadas.contains(n))
        fChegadas.insert(n, agora);
    }
    fVisto = fBytes.size();
  }
  QElapsedTimer *fRelogio;
  QTcpServer *fServidor = nullptr;
  quint16 fPorta = 0;
  QMutex fMutex;
  QMap<int, qint64> fChegadas;
  QByteArray fBytes;
  qsizetype fVisto = 0;
};

struct TResultado
{
  double drenagem = 0; // ms from the queueing to the last ticket at its printer
  double p95 = 0;      // ms
};

TResultado Medir(const QList<TSinkBench *> &sinks, qint64 inicio)
{
  std::vector<double> latencias;
  qint64 ultimo = inicio;
  for (TSinkBench *s : sinks)
    for (qint64 t : s->Chegadas()) {
      latencias.push_back((t - inicio) / 1e6);
      ultimo = std::max(ultimo, t);
    }
  return {(ultimo - inicio) / 1e6, P95(latencias)};
}

int Total(const QList<TSinkBench *> &sinks)
{
  int n = 0;
  for (TSinkBench *s : sinks)
    n += int(s->Chegadas().size());
  return n;
}

void Esperar(const QList<TSinkBench *> &sinks, int ms)
{
  QElapsedTimer t;
  t.start();
  while (Total(sinks) < kTickets && t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The rush: tickets numbered from primeiro, round-robin over the printers, committed at once.
void Enfileirar(QSqlDatabase &db, const QList<TSinkBench *> &sinks, int primeiro)
{
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO impressao_cozinhas (status, fabricante, impressora, ip, conteudo) VALUES ('A', 4, '', ?, ?)"));
  for (int n = primeiro; n < primeiro + kTickets; ++n) {
    QStringList linhas{QStringLiteral("************************"), QStringLiteral("*        PEDIDO        *"),
                       QStringLiteral("************************"), QStringLiteral("17/12/26 19:30"),
                       QStringLiteral("MESA: %1").arg(n % 30), QStringLiteral("GARÇOM: JOAO")};
    for (int i = 0; i < kLinhasTicket - 7; ++i)
      linhas << QStringLiteral("%1 ITEM %2").arg(i + 1).arg(n);
    linhas << QStringLiteral("TICKET %1 FIM").arg(n);
    q.addBindValue(QStringLiteral("127.0.0.1:%1").arg(sinks.at(n % kImpressoras)->Porta()));
    q.addBindValue(QString(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    if (!q.exec())
      throw EDatabaseError(q.lastError().text());
  }
  Exec(db, QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  if (argc > 1)
    kTickets = std::max(kImpressoras, QString::fromLocal8Bit(argv[1]).toInt());
  try {
    QTemporaryDir home;
    qputenv("VZ_HOME", QFile::encodeName(home.path()));
    SetArquivoConfiguracao(home.path() + QStringLiteral("/VRZM.cfg"));
    const QString banco = QStringLiteral("vzb_monitor");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));

    QElapsedTimer relogio;
    relogio.start();
    QThread fio;
    fio.start();
    QList<TSinkBench *> sinks;
    for (int i = 0; i < kImpressoras; ++i) {
      auto *s = new TSinkBench(&relogio);
      s->moveToThread(&fio);
      QMetaObject::invokeMethod(s, [s] { s->Escutar(); }, Qt::BlockingQueuedConnection);
      sinks << s;
    }
    const int pausasMs = kPausasTicket * kPausaDriverMs;
    const double tickMs = 1000;

    // As it runs: the drivers' pauses on, the worker on its own ticks.
    vz::SetWaitScale(1);
    Enfileirar(db, sinks, 0);
    const qint64 inicio = relogio.nsecsElapsed();
    TVRZM worker;
    worker.SetConector(Parametros(banco));
    worker.Iniciar();
    Esperar(sinks, int(tickMs) + kTickets * pausasMs * 3 + 10000);
    worker.Parar();
    const TResultado w = Medir(sinks, inicio);
    const int impressos = Total(sinks);
    const QString restantes = Exec(db, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")).toString();
    Exec(db, QStringLiteral("ROLLBACK"));

    // The pass's own cost: the same rush, pauses off, one pass started at once.
    for (TSinkBench *s : sinks)
      s->Limpar();
    vz::SetWaitScale(0);
    Enfileirar(db, sinks, 0);
    const qint64 inicioProprio = relogio.nsecsElapsed();
    worker.Iniciar();
    worker.ExecutarCiclo();
    Esperar(sinks, 60000);
    worker.Parar();
    const TResultado proprio = Medir(sinks, inicioProprio);
    const int impressosProprio = Total(sinks);
    Exec(db, QStringLiteral("ROLLBACK"));
    // A tick over an empty queue: what every tick costs before the first ticket.
    std::vector<double> vazios;
    worker.Iniciar();
    for (int i = 0; i < 30; ++i) {
      QElapsedTimer t;
      t.start();
      worker.ExecutarCiclo();
      vazios.push_back(t.nsecsElapsed() / 1e6);
    }
    worker.Parar();
    // One ticket: the settings of a pass and the ticket's own statements.
    std::vector<double> umTicket;
    for (int i = 0; i < 10; ++i) {
      Exec(db, QStringLiteral("INSERT INTO impressao_cozinhas (status, fabricante, impressora, ip, conteudo) VALUES "
                              "('A', 4, '', '127.0.0.1:%1', 'UM\r\nTICKET 999 FIM\r\n')")
                   .arg(sinks.first()->Porta()));
      Exec(db, QStringLiteral("COMMIT"));
      worker.Iniciar();
      QElapsedTimer t;
      t.start();
      worker.ExecutarCiclo();
      umTicket.push_back(t.nsecsElapsed() / 1e6);
      worker.Parar();
    }

    // Ticket k of the rush reaches its printer no sooner than the tick and k tickets' pauses.
    const double pisoDrenagem = tickMs + double(kTickets) * pausasMs;
    const double pisoP95 = tickMs + double((kTickets * 95 + 99) / 100) * pausasMs;
    const double proprioTicket = proprio.drenagem / kTickets;
    std::printf("bench_monitor: %d tickets at once over %d TCP printers, drivers' pauses on (%d ms a ticket)\n", kTickets,
                kImpressoras, pausasMs);
    std::printf("  worker: printed %d, left in queue %s\n", impressos, qPrintable(restantes));
    std::printf("  drain %.0f ms; floor (tick + pauses) %.0f ms; ratio %.2f\n", w.drenagem, pisoDrenagem,
                w.drenagem / pisoDrenagem);
    std::printf("  p95 latency %.0f ms; floor %.0f ms; ratio %.2f\n", w.p95, pisoP95, w.p95 / pisoP95);
    std::printf("  pass's own cost (pauses off, printed %d): %.2f ms a ticket beside %d ms of pauses; ratio %.3f\n",
                impressosProprio, proprioTicket, pausasMs, (proprioTicket + pausasMs) / pausasMs);
    std::printf("  a tick over an empty queue %.2f ms (median); a pass of one ticket %.2f ms (median, pauses off)\n",
                Mediana(vazios), Mediana(umTicket));
    std::printf("  a pass keeps up with %.2f tickets/s over all printers\n", 1000.0 / (proprioTicket + pausasMs));
    for (TSinkBench *s : sinks)
      QMetaObject::invokeMethod(s, [s] { delete s; }, Qt::BlockingQueuedConnection);
    fio.quit();
    fio.wait();
    FecharConexao(db);
    return impressos == kTickets && impressosProprio == kTickets ? 0 : 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench_monitor: %s\n", e.what());
    return 1;
  }
}
