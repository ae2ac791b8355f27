#include "monitor/ApoioMonitor.h"
#include "core/Clock.h"
#include "monitors/kitchen/UVRZM.h"
#include "platform/devices/BibliotecaDaruma.h"
#include "platform/devices/TransporteImpressora.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QScopeGuard>

using TModo = TImpressoraTcp::TModo;

namespace {

// The item lines of a printer's jobs, in the order the jobs arrived.
QStringList ItensDaImpressora(const QList<QStringList> &trabalhos, const QString &prefixo)
{
  QStringList itens;
  for (const QStringList &t : trabalhos)
    for (const QString &l : t)
      if (l.startsWith(prefixo))
        itens << l;
  return itens;
}

} // namespace

// Two kitchen printers: one that fails keeps back its own tickets only; the other prints at once,
// every ticket once and in order, and the failing one prints its tickets in order when it is back.
class FalhaIsoladaCozinha : public QObject
{
  Q_OBJECT
  TPastaMonitor fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;
  const QString fArquivoRecusado = QStringLiteral("/dev/shm/vz-fila-%1").arg(QCoreApplication::applicationPid());

  QString Consulta(const QString &sql)
  {
    const QString r = Linhas(fCon, sql);
    EncerrarLeitura(fCon);
    return r;
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    fDb.Criar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    // A printer that never reads is given up after half a second.
    DefinirEsperaConfirmacaoRede(500);
  }
  void cleanupTestCase()
  {
    DefinirEsperaConfirmacaoRede(15000);
    if (fCon.isValid())
      FecharConexao(fCon);
  }
  void init()
  {
    Executar(fCon, QStringLiteral("DELETE FROM impressao_cozinhas"));
    Executar(fCon, QStringLiteral("COMMIT"));
  }
  // Whatever a worker may have written where a row pointed goes away with the test.
  void cleanup() { QFile::remove(fArquivoRecusado); }

  void outraImpressoraSegue_data()
  {
    QTest::addColumn<QString>("falha");
    QTest::newRow("desligada") << QStringLiteral("desligada");
    QTest::newRow("aceita e nunca lê") << QStringLiteral("trava");
    QTest::newRow("dispositivo não aceito") << QStringLiteral("dispositivo");
  }
  void outraImpressoraSegue()
  {
    QFETCH(QString, falha);
    TImpressoraTcp boa, comida;
    const quint16 portaComida = comida.Porta();
    QString destinoComida = comida.Endereco();
    const QString arquivoRecusado = fArquivoRecusado;
    if (falha == u"desligada")
      comida.Fechar();
    else if (falha == u"trava")
      comida.Roteiro(QList<TImpressoraTcp::TPasso>(1000, {TModo::NuncaLe, 0}));
    else
      destinoComida = arquivoRecusado;

    // The food printer sorts first (maker 4 before 7): its failure comes before the drinks.
    InserirTicket(fCon, 4, destinoComida, TicketCozinha(TicketMesa(QStringLiteral("COMIDA 1"))));
    InserirTicket(fCon, 7, boa.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("BEBIDA 1"))));
    InserirTicket(fCon, 4, destinoComida, TicketCozinha(TicketMesa(QStringLiteral("COMIDA 2"))));
    InserirTicket(fCon, 7, boa.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("BEBIDA 2"))));

    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(50);
    w.Iniciar();
    QTRY_COMPARE(ItensDaImpressora(boa.TextosTrabalhos(), QStringLiteral("BEBIDA")),
                 (QStringList{QStringLiteral("BEBIDA 1"), QStringLiteral("BEBIDA 2")}));
    // A drink ordered while the food printer still fails goes out as well.
    InserirTicket(fCon, 7, boa.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("BEBIDA 3"))));
    QTRY_COMPARE(ItensDaImpressora(boa.TextosTrabalhos(), QStringLiteral("BEBIDA")),
                 (QStringList{QStringLiteral("BEBIDA 1"), QStringLiteral("BEBIDA 2"), QStringLiteral("BEBIDA 3")}));
    QTRY_COMPARE(Consulta(QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas WHERE fabricante = 7")), QStringLiteral("0"));
    QCOMPARE(Consulta(QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas WHERE fabricante = 4")), QStringLiteral("2"));
    QVERIFY2(fPasta.TextoLog().contains(QStringLiteral(" Imp: 4")), qPrintable(fPasta.TextoLog()));
    QVERIFY(!fPasta.TextoLog().contains(QStringLiteral(" Imp: 7")));

    if (falha == u"dispositivo") {
      // Refused before anything is opened: no file appears where the row pointed.
      QVERIFY(!QFile::exists(arquivoRecusado));
      QVERIFY2(fPasta.TextoLog().contains(QStringLiteral("Porta de impressora não aceita: \"") + arquivoRecusado),
               qPrintable(fPasta.TextoLog()));
      w.Parar();
      return;
    }
    // The food printer back: its tickets come out once each, in order.
    if (falha == u"desligada")
      QVERIFY(comida.Abrir(portaComida));
    else
      comida.Roteiro({});
    QTRY_COMPARE(Consulta(QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")), QStringLiteral("0"));
    w.Parar();
    QCOMPARE(ItensDaImpressora(comida.TextosTrabalhos(), QStringLiteral("COMIDA")),
             (QStringList{QStringLiteral("COMIDA 1"), QStringLiteral("COMIDA 2")}));
    QCOMPARE(ItensDaImpressora(boa.TextosTrabalhos(), QStringLiteral("BEBIDA")).size(), 3);
  }

  // Rows of maker 0, whose maker library cannot print here, on two ports beside a sound printer,
  // with the device waits at their real length: the sound printer prints at once, not after a wait
  // for each maker-0 port; the maker-0 rows stay in the queue, nothing goes to the library, and
  // each row has one line in the log however many passes go by.
  void fabricanteZeroFicaNaFila()
  {
    TImpressoraTcp boa;
    TBibliotecaDaruma::Instancia().Reiniciar();
    const qint64 um = InserirTicket(fCon, 0, QStringLiteral("192.168.77.10"), TicketCozinha(TicketMesa(QStringLiteral("DARUMA 1"))));
    const qint64 dois = InserirTicket(fCon, 0, QStringLiteral("192.168.77.11"), TicketCozinha(TicketMesa(QStringLiteral("DARUMA 2"))));
    InserirTicket(fCon, 7, boa.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("BEBIDA 1"))));
    const double escala = vz::WaitScale();
    vz::SetWaitScale(1);
    const auto restaurar = qScopeGuard([escala] { vz::SetWaitScale(escala); });

    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(50);
    QElapsedTimer relogio;
    relogio.start();
    w.Iniciar();
    QTRY_COMPARE_WITH_TIMEOUT(ItensDaImpressora(boa.TextosTrabalhos(), QStringLiteral("BEBIDA")).size(), 1, 60000);
    const qint64 ms = relogio.elapsed();
    // Less than the library's wait for one port (two held it for 30 s).
    QVERIFY2(ms < 15000, qPrintable(QStringLiteral("the sound printer printed after %1 ms").arg(ms)));
    // Later passes: a second drink goes out after them.
    InserirTicket(fCon, 7, boa.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("BEBIDA 2"))));
    QTRY_COMPARE(ItensDaImpressora(boa.TextosTrabalhos(), QStringLiteral("BEBIDA")).size(), 2);
    w.Parar();

    QCOMPARE(Consulta(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(idImpressaoCozina, status) ORDER BY idImpressaoCozina) "
                                     "FROM impressao_cozinhas WHERE fabricante = 0")),
             QStringLiteral("%1A,%2A").arg(um).arg(dois));
    QCOMPARE(TBibliotecaDaruma::Instancia().Chamadas(), QStringList());
    const QString log = fPasta.TextoLog();
    for (const qint64 id : {um, dois})
      QCOMPARE(log.count(QStringLiteral("Pedido %1 da cozinha não impresso: impressoras do fabricante 0").arg(id)), 1);
  }
};
VZ_TEST(FalhaIsoladaCozinha)

#include "tst_FalhaIsolada.moc"
