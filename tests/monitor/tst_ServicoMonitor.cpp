#include "monitor/ApoioMonitor.h"
#include "monitors/kitchen/UPrincipal.h"
#include "monitors/kitchen/UVRZM.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

namespace {

// A port on 127.0.0.1 where nothing listens.
quint16 PortaFechada()
{
  QTcpServer s;
  s.listen(QHostAddress::LocalHost);
  return s.serverPort();
}

TIntervalosMonitor IntervalosCurtos()
{
  TIntervalosMonitor i;
  i.Ciclo = 50;
  i.ReiniciarServico = 150;
  i.VerificarMySQL = 200;
  return i;
}

TAmbienteServico AmbienteSemSystemd(const QString &pasta)
{
  TAmbienteServico a;
  a.PastasUnidades = {pasta};
  a.Executar = [](const QString &, const QStringList &) { return 0; };
  a.Programa = QStringLiteral("/opt/zelm/ZelmMonitor");
  return a;
}

} // namespace

// The service around the worker: a failing printer restarts the worker; a missing database is
// tested again until it answers; the password never leaves the configuration file.
class ServicoMonitor : public QObject
{
  Q_OBJECT
  TPastaMonitor fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  QStringList fStatus;

  QString LogBruto() const
  {
    QString texto;
    QDir log(fPasta.Pasta() + QStringLiteral("Log"));
    for (const QString &nome : log.entryList({QStringLiteral("Erros*.txt")}, QDir::Files)) {
      QFile f(log.filePath(nome));
      if (f.open(QIODevice::ReadOnly))
        texto += QString::fromUtf8(f.readAll());
    }
    return texto;
  }
  void LimparLog() { QDir(fPasta.Pasta() + QStringLiteral("Log")).removeRecursively(); }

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
    LimparLog();
    fStatus.clear();
  }

  // A printer that refuses: its line is written once, the service restarts the worker quietly
  // while it stays off, and says once that it runs again when the printer is back; the row waits
  // and then prints once.
  void impressoraFechadaReinicia()
  {
    fPasta.Servidor(fDb.Parametros());
    TImpressoraTcp impressora;
    const quint16 porta = impressora.Porta();
    impressora.Fechar();
    const qint64 id = InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("ESPERA"))));

    TMyZelmMonitor servico(AmbienteSemSystemd(fPasta.Pasta()), IntervalosCurtos());
    servico.SetNotificador([this](const QString &m) { fStatus << m; });
    servico.ServiceCreate();
    servico.ServiceStart();
    QVERIFY(servico.Conectado());

    QTRY_VERIFY(servico.Reinicios() >= 3);
    QStringList log = fPasta.Log();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().startsWith(QStringLiteral("Não foi possível conectar à impressora em ") + impressora.Endereco()),
             qPrintable(log.first()));
    QVERIFY2(log.first().endsWith(QStringLiteral(" Imp: 4")), qPrintable(log.first()));
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT idImpressaoCozina FROM impressao_cozinhas")), QString::number(id));
    EncerrarLeitura(fCon);

    QVERIFY(impressora.Abrir(porta));
    QTRY_VERIFY(fPasta.Log().contains(QStringLiteral("Serviço Reiniciado")));
    QVERIFY(impressora.Textos().contains(QStringLiteral("ESPERA")));
    QTRY_COMPARE(Linhas(fCon, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")), QStringLiteral("0"));
    EncerrarLeitura(fCon);
    const int reinicios = servico.Reinicios();
    InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("DEPOIS"))));
    QTRY_VERIFY(impressora.Textos().contains(QStringLiteral("DEPOIS")));
    servico.ServiceStop();
    QCOMPARE(servico.Reinicios(), reinicios);
    log = fPasta.Log();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.last(), QStringLiteral("Serviço Reiniciado"));
    QCOMPARE(impressora.Textos().count(QStringLiteral("ESPERA")), 1);
  }

  // A configuration pointing at a closed port: the start's log line names host, database and
  // user, never the password; corrected, the next re-test starts the printing.
  void semServidorAteCorrigir()
  {
    TParametrosConexao errado = fDb.Parametros();
    errado.Porta = PortaFechada();
    fPasta.Servidor(errado);
    TImpressoraTcp impressora;
    InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("DEPOIS"))));

    TIntervalosMonitor intervalos = IntervalosCurtos();
    intervalos.VerificarMySQL = 3600000; // driven by hand below
    TMyZelmMonitor servico(AmbienteSemSystemd(fPasta.Pasta()), intervalos);
    servico.SetNotificador([this](const QString &m) { fStatus << m; });
    servico.ServiceCreate();
    QVERIFY(servico.VerificarMySQL().isActive());
    servico.ServiceStart();
    QVERIFY(!servico.Conectado());
    QVERIFY(servico.VerificarMySQL().isActive());

    const QString esperado = QStringLiteral("TMyService.ServiceStart: Localhost não encontrado.\r\nHost: ") + errado.Host
                             + QStringLiteral("DataBase: ") + errado.Banco + QStringLiteral("User: ") + errado.Usuario
                             + QStringLiteral("\r\n");
    QVERIFY2(LogBruto().endsWith(esperado), qPrintable(LogBruto()));
    servico.VerificarMySQLTimer();
    QVERIFY(LogBruto().contains(QStringLiteral("TMyService.VerificarMySQLTimer: Localhost não encontrado.\r\nHost: ")));
    QVERIFY(!fStatus.isEmpty());
    QVERIFY(!errado.Senha.isEmpty());
    QVERIFY(!LogBruto().contains(errado.Senha));
    for (const QString &s : std::as_const(fStatus))
      QVERIFY2(!s.contains(errado.Senha), qPrintable(s));
    QTest::qWait(150);
    QCOMPARE(impressora.Fechadas(), 0);

    fPasta.Servidor(fDb.Parametros());
    servico.VerificarMySQLTimer();
    QVERIFY(servico.Conectado());
    QVERIFY(!servico.VerificarMySQL().isActive());
    QTRY_VERIFY(impressora.Textos().contains(QStringLiteral("DEPOIS")));
    QCOMPARE(fStatus.last(), QStringLiteral("STATUS=Imprimindo a fila da cozinha"));

    // Continue with the server gone again: its own line, and the re-test is back on.
    servico.ServicePause();
    fPasta.Servidor(errado);
    servico.ServiceContinue();
    QVERIFY(LogBruto().endsWith(QStringLiteral("TMyService.ServiceContinue: Localhost não encontrado.\r\n")));
    QVERIFY(servico.VerificarMySQL().isActive());
    servico.ServiceStop();
  }

  // Pause holds new rows; continue prints them.
  void pausaEContinua()
  {
    fPasta.Servidor(fDb.Parametros());
    TImpressoraTcp impressora;
    TMyZelmMonitor servico(AmbienteSemSystemd(fPasta.Pasta()), IntervalosCurtos());
    servico.SetNotificador([](const QString &) {});
    servico.ServiceCreate();
    servico.ServiceStart();
    servico.ServicePause();
    InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("PAUSADO"))));
    QTest::qWait(300);
    QCOMPARE(impressora.Fechadas(), 0);
    servico.ServiceContinue();
    QTRY_VERIFY(impressora.Textos().contains(QStringLiteral("PAUSADO")));
    servico.ServiceStop();
  }
};
VZ_TEST(ServicoMonitor)

#include "tst_ServicoMonitor.moc"
