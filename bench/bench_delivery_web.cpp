// Times how long the window's event loop stalls while the web delivery manager runs one polling
// cycle against a platform that answers every request after 2 s (token, feed, order, integration
// report, acknowledgement: one order imported), next to the same loop left idle as long. A 1 ms
// timer on the main thread stamps each turn of the loop; the figure is the longest gap between two
// stamps. The platform runs on a thread of its own on 127.0.0.1.
//   VZ_TEST_DB_HOST/PORT/USER/PASSWORD name the server (scripts/mariadb-private gives them).
#include "ApoioBench.h"
#include "foundation/Configuracoes.h"
#include "foundation/SerialMaquina.h"
#include "qmc/web/DeliveryManipulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

using namespace bench;

// Runs a small HTTP server on a worker thread, points the delivery manager at it through the
// installation file, and lets the manager do one cycle while the main thread pumps events. The
// order's data ties the steps together: the polled event names b-1, the server returns this text
// for that path, item code 7 is the product inserted in main, and reference B-1 is what the final
// count looks for. The same measuring loop then runs idle for the cycle's duration. The server
// needs its own thread, since its work on the main thread would count as stalls of the loop.
const QByteArray kPedidoBench = R"({"id":"b-1","reference":"B-1","createdAt":46082.8,"subTotal":10,
  "customer":{"name":"Cliente Bench","taxPayerIdentificationNumber":"111"},
  "payments":[{"name":"DINHEIRO","value":10,"changeFor":20}],
  "items":[{"name":"Refri","externalCode":"7","quantity":1,"price":10}]})";

// The platform: every request answered after the delay, by its path.
class TPlataformaBench : public QObject
{
public:
  explicit TPlataformaBench(int atraso) : fAtraso(atraso) {}
  quint16 Escutar()
  {
    // Created here and not in the constructor, so that it belongs to the thread Escutar is run on.
    // As a child of this object it also follows it when the object changes thread.
    fServidor = new QTcpServer(this);
    connect(fServidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket *s = fServidor->nextPendingConnection())
        Atender(s);
    });
    // Port 0 lets the system choose a free port; the caller has to pass the returned number on to
    // the client.
    fServidor->listen(QHostAddress::LocalHost, 0);
    return fServidor->serverPort();
  }

private:
  void Atender(QTcpSocket *s)
  {
    // Shared by the copies of the handler, because a request may arrive in several pieces and the
    // bytes must outlast one readyRead.
    auto buffer = std::make_shared<QByteArray>();
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QIODevice::readyRead, this, [this, s, buffer] {
      buffer->append(s->readAll());
      const qsizetype fim = buffer->indexOf("\r\n\r\n");
      if (fim < 0)
        return;
      // Searches a lower-case copy, whose positions match the original. The 15 skips the label's
      // own length, and the text up to the line's end is the number; without the header the body
      // counts as empty.
      const qsizetype cl = buffer->toLower().indexOf("content-length:");
      const qsizetype tamanho = cl >= 0 ? buffer->mid(cl + 15, buffer->indexOf('\r', cl) - cl - 15).trimmed().toLongLong() : 0;
      // The 4 is the blank line's "\r\n\r\n". With the head ending at 120 and a length of 30, the
      // answer waits until 154 bytes are in.
      if (buffer->size() < fim + 4 + tamanho)
        return;
      // The second word of the request line, as in "GET /path HTTP/1.1".
      const QByteArray caminho = buffer->left(buffer->indexOf('\r')).split(' ').value(1);
      // Emptied so that later data on this socket does not set off the same answer again.
      buffer->clear();
      QByteArray corpo = "{}";
      int status = 200;
      if (caminho.endsWith("oauth/token"))
        corpo = R"({"access_token":"tk"})";
      else if (caminho.endsWith("events:polling"))
        corpo = R"([{"id":"be1","code":"PLACED","correlationId":"b-1"}])";
      else if (caminho.contains("/orders/b-1"))
        corpo = kPedidoBench;
      else
        status = 202;
      // Content-Length has to match the body's bytes, and the connection is closed after the
      // answer, so the next request comes on a new socket with a delay of its own.
      const QByteArray resposta = "HTTP/1.1 " + QByteArray::number(status) + " OK\r\nContent-Length: " +
                                  QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
      // The client may hang up during the delay, and the socket is then deleted; the pointer turns
      // null and the answer is dropped.
      QPointer<QTcpSocket> p(s);
      // A timer instead of a sleep leaves this thread free to take other connections meanwhile.
      QTimer::singleShot(fAtraso, this, [p, resposta] {
        if (p) {
          p->write(resposta);
          p->disconnectFromHost();
        }
      });
    });
  }

  int fAtraso;
  QTcpServer *fServidor = nullptr;
};

// The longest gap between turns of the loop while esperar() is false.
qint64 MaiorParada(const std::function<bool()> &terminou)
{
  QElapsedTimer relogio;
  relogio.start();
  qint64 ultimo = 0, maior = 0;
  QTimer tique;
  tique.setTimerType(Qt::PreciseTimer);
  tique.setInterval(1);
  // The first tick has no stamp before it and sets none but its own. A handler that holds the
  // thread for 40 ms delays the next tick, so the gap grows to about 40 ms instead of 1.
  QObject::connect(&tique, &QTimer::timeout, [&] {
    const qint64 agora = relogio.nsecsElapsed();
    if (ultimo > 0)
      maior = qMax(maior, agora - ultimo);
    ultimo = agora;
  });
  tique.start();
  // The condition is tested between calls, so the loop can run slightly past the moment it becomes
  // true.
  while (!terminou())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return maior;
}

} // namespace

int main(int argc, char *argv[])
{
  QCoreApplication app(argc, argv);
  try {
    QTemporaryDir home;
    qputenv("VZ_HOME", home.path().toUtf8());
    QThread linha;
    TPlataformaBench plataforma(2000);
    plataforma.moveToThread(&linha);
    linha.start();
    quint16 porta = 0;
    // Runs Escutar on the worker thread and waits for it, so porta is set when the call returns.
    // The thread must already be running, or this would wait for ever.
    QMetaObject::invokeMethod(&plataforma, [&] { porta = plataforma.Escutar(); }, Qt::BlockingQueuedConnection);

    QFile ini(home.filePath(QStringLiteral("vz-instalacao.ini")));
    ini.open(QIODevice::WriteOnly);
    // Written after the server listens, because the address needs its port.
    ini.write("[DeliveryWeb]\nUrlIfood=http://127.0.0.1:" + QByteArray::number(porta) +
              "\nCredencialIfood=c\nSenhaShIfood=s\nTempoLimite=10000\n");
    ini.close();
    SetFonteSerialMaquina([] { return QStringLiteral("BENCH"); });

    const QString banco = QStringLiteral("vzbench_delivery_web");
    NovoBanco(banco, true);
    QSqlDatabase db = AbrirConexao(Parametros(banco));
    Exec(db, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao) VALUES (900, 'Bebidas')"));
    Exec(db, QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional, status) VALUES (7, 900, 'Refri', 'N', 'A')"));
    for (const auto &[chave, valor] : {std::pair{"UsuarioIfood", "loja"}, {"SenhaIfood", "senha"}, {"MaquinaDeliveryWeb", "BENCH"}})
      SetConfig(QStringLiteral("VRZM"), QString::fromLatin1(chave), QString::fromLatin1(valor), db, false);
    db.commit();

    TDeliveryManipulator *m = TDeliveryManipulator::GetInstance(&db);
    m->Iniciar();
    QElapsedTimer ciclo;
    bool fim = false;
    // Connected before Refresh, so the end of the cycle cannot be missed.
    QObject::connect(m, &TDeliveryManipulator::CicloConcluido, [&](int) { fim = true; });
    ciclo.start();
    m->Refresh();
    const qint64 paradaCiclo = MaiorParada([&] { return fim; });
    // Becomes the length of the idle run: a longest gap is comparable only over equal spans, since
    // a longer watch has more chances of a long one.
    const qint64 duracao = ciclo.elapsed();
    const QString importado = Exec(db, QStringLiteral("SELECT COUNT(*) FROM vendas WHERE correlationId = 'B-1'")).toString();
    db.rollback();

    QElapsedTimer ocioso;
    ocioso.start();
    const qint64 paradaOcioso = MaiorParada([&] { return ocioso.elapsed() >= duracao; });

    std::printf("ciclo com plataforma respondendo em 2 s: %lld ms, pedidos importados: %s\n", static_cast<long long>(duracao),
                qPrintable(importado));
    std::printf("maior parada do laço de eventos durante o ciclo: %.2f ms\n", paradaCiclo / 1e6);
    std::printf("maior parada do laço de eventos ocioso pelo mesmo tempo: %.2f ms\n", paradaOcioso / 1e6);

    // The manager was given the address of db, so it goes before the connection is closed.
    TDeliveryManipulator::DeleteInstance();
    FecharConexao(db);
    // An object can be moved only from the thread it lives in, so the move runs there, while that
    // thread still handles events. Afterwards the thread can stop, and the platform is destroyed
    // on the main thread.
    QMetaObject::invokeMethod(&plataforma, [&] { plataforma.moveToThread(app.thread()); }, Qt::BlockingQueuedConnection);
    linha.quit();
    linha.wait();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(e)));
    return 1;
  }
  return 0;
}
