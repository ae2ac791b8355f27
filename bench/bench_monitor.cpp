// Times the kitchen-print worker: 200 tickets queued at once for 4 network printers (TCP sinks on
// 127.0.0.1, each on a thread of its own that stamps the arrival of every ticket), drained by the
// worker's passes; then the same bytes written straight to the same sinks, one connection per
// printer. Reports the drain time and the 95th percentile of queue-to-printer latency of both,
// and their ratio. The printers' pacing pauses are off in both runs (wait scale 0): the figures
// measure the queue, the database and the drivers, not the deliberate pauses.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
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

constexpr int kTickets = 200;
constexpr int kImpressoras = 4;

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
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Receber(s->readAll()); });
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
  void Receber(const QByteArray &dados)
  {
    const qint64 agora = fRelogio->nsecsElapsed();
    static const QRegularExpression marca(QStringLiteral("TICKET (\\d+) FIM"));
    QMutexLocker l(&fMutex);
    fBytes += dados;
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
  QList<qint64> latencias;
  qint64 ultimo = inicio;
  for (TSinkBench *s : sinks)
    for (qint64 t : s->Chegadas()) {
      latencias << t - inicio;
      ultimo = std::max(ultimo, t);
    }
  std::sort(latencias.begin(), latencias.end());
  TResultado r;
  r.drenagem = (ultimo - inicio) / 1e6;
  r.p95 = latencias.isEmpty() ? 0 : latencias.at(std::min<qsizetype>(latencias.size() - 1, (latencias.size() * 95 + 99) / 100 - 1)) / 1e6;
  return r;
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

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir home;
    qputenv("VZ_HOME", QFile::encodeName(home.path()));
    SetArquivoConfiguracao(home.path() + QStringLiteral("/VRZM.cfg"));
    vz::SetWaitScale(0);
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

    // The queue: 200 tickets of 12 lines, round-robin over the printers, committed at once.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO impressao_cozinhas (status, fabricante, impressora, ip, conteudo) VALUES ('A', 4, '', ?, ?)"));
    for (int n = 0; n < kTickets; ++n) {
      QStringList linhas{QStringLiteral("************************"), QStringLiteral("*        PEDIDO        *"),
                         QStringLiteral("************************"), QStringLiteral("17/12/26 19:30"),
                         QStringLiteral("MESA: %1").arg(n % 30), QStringLiteral("GARÇOM: JOAO")};
      for (int i = 0; i < 5; ++i)
        linhas << QStringLiteral("%1 ITEM %2").arg(i + 1).arg(n);
      linhas << QStringLiteral("TICKET %1 FIM").arg(n);
      q.addBindValue(QStringLiteral("127.0.0.1:%1").arg(sinks.at(n % kImpressoras)->Porta()));
      q.addBindValue(QString(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
      if (!q.exec())
        throw EDatabaseError(q.lastError().text());
    }
    Exec(db, QStringLiteral("COMMIT"));
    // Latency counts from the commit, when the rows become visible to the worker.
    const qint64 inicioWorker = relogio.nsecsElapsed();

    TVRZM worker;
    worker.SetConector(Parametros(banco));
    worker.Iniciar();
    worker.ExecutarCiclo(); // the first tick at once; later ones every second
    Esperar(sinks, 60000);
    worker.Parar();
    const TResultado w = Medir(sinks, inicioWorker);
    const int impressosWorker = Total(sinks);
    const QString restantes = Exec(db, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")).toString();
    Exec(db, QStringLiteral("ROLLBACK"));

    // The same bytes straight to the printers.
    QList<QByteArray> bytes;
    for (TSinkBench *s : sinks) {
      bytes << s->Bytes();
      s->Limpar();
    }
    const qint64 inicioDireto = relogio.nsecsElapsed();
    for (int i = 0; i < kImpressoras; ++i) {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, sinks.at(i)->Porta());
      if (!s.waitForConnected(5000))
        throw Exception(QStringLiteral("sink fechado"));
      s.write(bytes.at(i));
      while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {
      }
      s.disconnectFromHost();
    }
    Esperar(sinks, 60000);
    const TResultado d = Medir(sinks, inicioDireto);

    std::printf("bench_monitor: %d tickets over %d TCP printers (wait scale 0)\n", kTickets, kImpressoras);
    std::printf("  worker: printed %d, left in queue %s, drain %.1f ms, p95 latency %.1f ms\n", impressosWorker,
                qPrintable(restantes), w.drenagem, w.p95);
    std::printf("  direct: drain %.1f ms, p95 latency %.1f ms\n", d.drenagem, d.p95);
    std::printf("  ratio worker/direct: drain %.1fx, p95 %.1fx\n", d.drenagem > 0 ? w.drenagem / d.drenagem : 0.0,
                d.p95 > 0 ? w.p95 / d.p95 : 0.0);
    for (TSinkBench *s : sinks)
      QMetaObject::invokeMethod(s, [s] { delete s; }, Qt::BlockingQueuedConnection);
    fio.quit();
    fio.wait();
    FecharConexao(db);
    return impressosWorker == kTickets ? 0 : 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "bench_monitor: %s\n", e.what());
    return 1;
  }
}
