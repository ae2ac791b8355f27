#include "monitor/ApoioMonitor.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QProcess>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket systemd gives a notify service: datagrams of "KEY=value" lines.
class TSocketNotificacao
{
public:
  explicit TSocketNotificacao(const QString &caminho) : fCaminho(caminho)
  {
    fFd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un end{};
    end.sun_family = AF_UNIX;
    const QByteArray c = QFile::encodeName(caminho);
    if (fFd >= 0 && c.size() < qsizetype(sizeof(end.sun_path))) {
      std::memcpy(end.sun_path, c.constData(), size_t(c.size()));
      fOk = ::bind(fFd, reinterpret_cast<sockaddr *>(&end), sizeof(end)) == 0;
    }
  }
  ~TSocketNotificacao()
  {
    if (fFd >= 0)
      ::close(fFd);
  }
  bool Ok() const { return fOk; }
  // Everything received so far, the waiting ones included.
  QStringList Recebidas()
  {
    pollfd p{fFd, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
      char buf[1024];
      const ssize_t n = ::recv(fFd, buf, sizeof(buf), 0);
      if (n <= 0)
        break;
      fRecebidas << QString::fromUtf8(buf, n).split(u'\n', Qt::SkipEmptyParts);
    }
    return fRecebidas;
  }

private:
  QString fCaminho;
  int fFd = -1;
  bool fOk = false;
  QStringList fRecebidas;
};

} // namespace

// The built program as systemd runs it: ready message, pause and continue by signal, and a stop
// that ends at once with exit code 0, leaving unprinted rows in the queue.
class ProcessoMonitor : public QObject
{
  Q_OBJECT
  TPastaMonitor fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  QString Contagem() { const QString c = Linhas(fCon, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")); EncerrarLeitura(fCon); return c; }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
  }
  void cleanupTestCase()
  {
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void sinais()
  {
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/ZelmMonitor");
    if (!QFile::exists(programa))
      QSKIP("ZelmMonitor não foi construído ao lado dos testes.");
    fPasta.Servidor(fDb.Parametros());
    TSocketNotificacao notify(fPasta.Pasta() + QStringLiteral("notify.sock"));
    QVERIFY(notify.Ok());
    TImpressoraTcp impressora;

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VZ_HOME"), fPasta.Pasta());
    env.insert(QStringLiteral("NOTIFY_SOCKET"), fPasta.Pasta() + QStringLiteral("notify.sock"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(programa, {});
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(notify.Recebidas().contains(QStringLiteral("READY=1")), 10000);
    QVERIFY(notify.Recebidas().contains(QStringLiteral("STATUS=Imprimindo a fila da cozinha")));

    InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("PRIMEIRO"))));
    QTRY_VERIFY_WITH_TIMEOUT(impressora.Textos().contains(QStringLiteral("PRIMEIRO")), 10000);
    QTRY_COMPARE(Contagem(), QStringLiteral("0"));

    ::kill(pid_t(p.processId()), SIGUSR1);
    QTRY_VERIFY(notify.Recebidas().contains(QStringLiteral("STATUS=Pausado")));
    InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("SEGUNDO"))));
    QTest::qWait(2500);
    QVERIFY(!impressora.Textos().contains(QStringLiteral("SEGUNDO")));
    QCOMPARE(Contagem(), QStringLiteral("1"));

    ::kill(pid_t(p.processId()), SIGUSR2);
    QTRY_VERIFY_WITH_TIMEOUT(impressora.Textos().contains(QStringLiteral("SEGUNDO")), 10000);
    QTRY_COMPARE(Contagem(), QStringLiteral("0"));

    ::kill(pid_t(p.processId()), SIGUSR1);
    QTRY_COMPARE(notify.Recebidas().count(QStringLiteral("STATUS=Pausado")), 2);
    const qint64 terceiro = InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("TERCEIRO"))));
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(notify.Recebidas().contains(QStringLiteral("STOPPING=1")));
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT idImpressaoCozina FROM impressao_cozinhas")), QString::number(terceiro));
    EncerrarLeitura(fCon);
    QVERIFY(!impressora.Textos().contains(QStringLiteral("TERCEIRO")));
  }
};
VZ_TEST(ProcessoMonitor)

#include "tst_ProcessoMonitor.moc"
