#include "monitor/ApoioMonitor.h"
#include "monitor/NotificacaoServico.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QProcess>
#include <csignal>

namespace {

// A started service program with its own notify socket.
class TMonitorFilho
{
public:
  TMonitorFilho(const QString &pasta, const QString &nome) : fNotify(pasta + nome + QStringLiteral(".sock"))
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VZ_HOME"), pasta);
    env.insert(QStringLiteral("NOTIFY_SOCKET"), pasta + nome + QStringLiteral(".sock"));
    fProcesso.setProcessEnvironment(env);
    fProcesso.setProcessChannelMode(QProcess::ForwardedChannels);
    fProcesso.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ZelmMonitor"), {});
  }
  ~TMonitorFilho()
  {
    if (fProcesso.state() != QProcess::NotRunning) {
      ::kill(pid_t(fProcesso.processId()), SIGTERM);
      fProcesso.waitForFinished(10000);
    }
  }
  bool Pronto() { return fNotify.Recebidas().contains(QStringLiteral("READY=1")); }
  QProcess &Processo() { return fProcesso; }

private:
  TSocketNotificacao fNotify;
  QProcess fProcesso;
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
  void init()
  {
    Executar(fCon, QStringLiteral("DELETE FROM impressao_cozinhas"));
    Executar(fCon, QStringLiteral("COMMIT"));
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

  // Two services on one database: the queue is printed by one at a time, each ticket once.
  void doisServicosUmaFila()
  {
    if (!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/ZelmMonitor")))
      QSKIP("ZelmMonitor não foi construído ao lado dos testes.");
    fPasta.Servidor(fDb.Parametros());
    TImpressoraTcp impressora;
    TMonitorFilho a(fPasta.Pasta(), QStringLiteral("a")), b(fPasta.Pasta(), QStringLiteral("b"));
    QTRY_VERIFY_WITH_TIMEOUT(a.Pronto() && b.Pronto(), 10000);

    QStringList itens;
    for (int i = 1; i <= 30; ++i) {
      itens << QStringLiteral("ITEM %1").arg(i);
      InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(itens.last())));
    }
    QTRY_COMPARE_WITH_TIMEOUT(Contagem(), QStringLiteral("0"), 60000);
    QTRY_COMPARE(impressora.Fechadas(), impressora.Conexoes());
    const QList<QStringList> trabalhos = impressora.TextosTrabalhos();
    QCOMPARE(trabalhos.size(), itens.size());
    for (const QString &item : std::as_const(itens)) {
      const auto vezes = std::count_if(trabalhos.begin(), trabalhos.end(), [&](const QStringList &t) { return t.contains(item); });
      QVERIFY2(vezes == 1, qPrintable(item + QStringLiteral(": ") + QString::number(vezes)));
    }
  }

  // A service killed while a printer holds its job: the server frees the queue with its
  // connection, and the other service prints the ticket once more, under the reprint mark.
  void servicoMortoLiberaAFila()
  {
    if (!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/ZelmMonitor")))
      QSKIP("ZelmMonitor não foi construído ao lado dos testes.");
    fPasta.Servidor(fDb.Parametros());
    TImpressoraTcp impressora;
    impressora.Roteiro({{TImpressoraTcp::TModo::NuncaLe, 0}});
    TMonitorFilho a(fPasta.Pasta(), QStringLiteral("a"));
    QTRY_VERIFY_WITH_TIMEOUT(a.Pronto(), 10000);
    InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("EM ANDAMENTO"))));
    QTRY_COMPARE_WITH_TIMEOUT(impressora.Conexoes(), 1, 10000);

    TMonitorFilho b(fPasta.Pasta(), QStringLiteral("b"));
    QTRY_VERIFY_WITH_TIMEOUT(b.Pronto(), 10000);
    ::kill(pid_t(a.Processo().processId()), SIGKILL);
    QVERIFY(a.Processo().waitForFinished(10000));

    QTRY_COMPARE_WITH_TIMEOUT(Contagem(), QStringLiteral("0"), 20000);
    QTRY_COMPARE(impressora.Trabalhos().size(), 1);
    const QStringList texto = impressora.TextosTrabalhos().first();
    QCOMPARE(texto.value(0), QStringLiteral("REIMPRESSÃO"));
    QVERIFY(texto.contains(QStringLiteral("EM ANDAMENTO")));
  }
};
VZ_TEST(ProcessoMonitor)

#include "tst_ProcessoMonitor.moc"
