#include "monitors/kitchen/UVRZM.h"
#include "monitor/ApoioMonitor.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QMap>
#include <QRegularExpression>

namespace {

// The printed order number of every ticket, by the ticket's item line.
QMap<QString, int> NumerosPorItem(const QStringList &linhas)
{
  static const QRegularExpression ordem(QStringLiteral("^#ORDEM: (\\d+)#$"));
  QMap<QString, int> numeros;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const auto m = ordem.match(linhas.at(i));
    if (m.hasMatch() && i + 4 < linhas.size())
      numeros.insert(linhas.at(i + 4), m.captured(1).toInt());
  }
  return numeros;
}

} // namespace

// The worker's pass over the queue: which rows print, in what order, and what is left behind.
class FilaCozinhaImpressao : public QObject
{
  Q_OBJECT
  TPastaMonitor fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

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
    Executar(fCon, QStringLiteral("DELETE FROM configuracoes WHERE grupo IN ('VRZM', 'REDIRECIONARDELIVERYS')"));
    Executar(fCon, QStringLiteral("COMMIT"));
  }

  // Printers print in the order maker, printer name, address; inside a printer the oldest row
  // first; a null and an empty printer name are one printer; "P" rows stay untouched.
  void ordemDosGruposEDasLinhas()
  {
    TImpressoraTcp a, b;
    QVERIFY(a.Porta() && b.Porta());
    DefinirConfig(fCon, QStringLiteral("VRZM"), QStringLiteral("OrdemImpressao"), QStringLiteral("1"));
    const QString ipA = a.Endereco(), ipB = b.Endereco();
    InserirTicket(fCon, 7, ipA, TicketCozinha(TicketMesa(QStringLiteral("ITEM 7A"))), QStringLiteral(""));
    InserirTicket(fCon, 4, ipB, TicketCozinha(TicketMesa(QStringLiteral("ITEM 4B1"))), QStringLiteral(""));
    InserirTicket(fCon, 4, ipB, TicketCozinha(TicketMesa(QStringLiteral("ITEM 4BX"))), QStringLiteral("X"));
    InserirTicket(fCon, 4, ipB, TicketCozinha(TicketMesa(QStringLiteral("ITEM 4B2"))), QString());
    InserirTicket(fCon, 4, ipA, TicketCozinha(TicketMesa(QStringLiteral("ITEM 4A"))), QStringLiteral(""));
    const qint64 pendente = InserirTicket(fCon, 4, ipA, TicketCozinha(TicketMesa(QStringLiteral("ITEM PENDENTE"))),
                                          QStringLiteral(""), QStringLiteral("P"));

    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    QVERIFY(!w.bReiniciar);
    // One connection per ticket: the printer confirms each job on its own.
    QTRY_COMPARE(a.Fechadas() + b.Fechadas(), 5);

    // Maker 4 before 7; for maker 4 the empty name before "X", and the smaller address first.
    QStringList esperado;
    const QStringList m4vazio = ipA < ipB ? QStringList{QStringLiteral("ITEM 4A"), QStringLiteral("ITEM 4B1"),
                                                        QStringLiteral("ITEM 4B2")}
                                          : QStringList{QStringLiteral("ITEM 4B1"), QStringLiteral("ITEM 4B2"),
                                                        QStringLiteral("ITEM 4A")};
    esperado << m4vazio << QStringLiteral("ITEM 4BX") << QStringLiteral("ITEM 7A");
    QMap<QString, int> numeros = NumerosPorItem(a.Textos());
    numeros.insert(NumerosPorItem(b.Textos()));
    QCOMPARE(numeros.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i)
      QCOMPARE(numeros.value(esperado.at(i)), i + 1);
    QVERIFY(!a.Textos().contains(QStringLiteral("ITEM PENDENTE")));

    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT idImpressaoCozina, status FROM impressao_cozinhas")),
             QString::number(pendente) + QStringLiteral(":P"));
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT valor FROM configuracoes WHERE chave = 'ORDEMIMPRESSAO'")),
             QStringLiteral("6"));
    EncerrarLeitura(fCon);
  }

  // A queue of "P" rows alone prints nothing and reads no setting: the counter is not written.
  void apenasPendentes()
  {
    TImpressoraTcp a;
    const qint64 id = InserirTicket(fCon, 4, a.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("ITEM"))),
                                    QString(), QStringLiteral("P"));
    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    QTest::qWait(50);
    QCOMPARE(a.Fechadas(), 0);
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT idImpressaoCozina FROM impressao_cozinhas")), QString::number(id));
    EncerrarLeitura(fCon);
  }

  // A row that another station commits while the worker runs prints at the next tick.
  void linhaDeOutraConexao()
  {
    TImpressoraTcp a;
    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(50);
    w.Iniciar();
    QTest::qWait(120);
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    InserirTicket(outra, 4, a.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("ITEM DA OUTRA"))), QString());
    FecharConexao(outra);
    QTRY_VERIFY(a.Textos().contains(QStringLiteral("ITEM DA OUTRA")));
    QTRY_COMPARE(Linhas(fCon, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")), QStringLiteral("0"));
    w.Parar();
    EncerrarLeitura(fCon);
    // Printed once: the row was deleted before the next tick read the queue.
    QCOMPARE(a.Textos().count(QStringLiteral("ITEM DA OUTRA")), 1);
  }

  // A printer without a driver keeps its rows; the printers after it still print.
  void semDriverSegueAdiante()
  {
    TImpressoraTcp a;
    const qint64 sem = InserirTicket(fCon, 3, a.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("SEM DRIVER"))));
    const qint64 acima = InserirTicket(fCon, 9, a.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("ACIMA DE 8"))));
    InserirTicket(fCon, 4, a.Endereco(), TicketCozinha(TicketMesa(QStringLiteral("COM DRIVER"))));
    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    QVERIFY(!w.bReiniciar);
    QTRY_COMPARE(a.Fechadas(), 1);
    const QStringList textos = a.Textos();
    QVERIFY(textos.contains(QStringLiteral("COM DRIVER")));
    QVERIFY(!textos.contains(QStringLiteral("SEM DRIVER")));
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT idImpressaoCozina FROM impressao_cozinhas ORDER BY 1")),
             QString::number(sem) + u'|' + QString::number(acima));
    EncerrarLeitura(fCon);
  }

  // A destination that is no port or address is refused before anything is sent: the failure is
  // logged with the maker, the worker asks for a restart, the row stays; the next pass prints
  // nothing and clears the flag.
  void destinoRecusado()
  {
    const qint64 id = InserirTicket(fCon, 4, QStringLiteral("$(reboot)"), TicketCozinha(TicketMesa(QStringLiteral("X"))));
    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    QVERIFY(w.bReiniciar);
    // The failed pass gave its turn back itself: another connection takes it at once.
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT GET_LOCK(CONCAT('vz_cozinha_', MD5(DATABASE())), 0)")), QStringLiteral("1"));
    Linhas(fCon, QStringLiteral("SELECT RELEASE_LOCK(CONCAT('vz_cozinha_', MD5(DATABASE())))"));
    EncerrarLeitura(fCon);
    const QStringList log = fPasta.Log();
    QVERIFY(!log.isEmpty());
    QVERIFY2(log.last().endsWith(QStringLiteral(" Imp: 4")) && log.last().contains(QStringLiteral("$(reboot)")),
             qPrintable(log.last()));
    w.ExecutarCiclo();
    QVERIFY(!w.bReiniciar);
    QCOMPARE(fPasta.Log().size(), log.size());
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT idImpressaoCozina FROM impressao_cozinhas")), QString::number(id));
    EncerrarLeitura(fCon);
  }
};
VZ_TEST(FilaCozinhaImpressao)

#include "tst_FilaCozinha.moc"
