// The session numbers of the SAT commands and the names of the request files.
#include "sat/ApoioSAT.h"
#include "support/VzTest.h"

#include <QTest>

using namespace sat;

// Checks how the SAT driver numbers its commands, what it does with a number whose reply was lost,
// and how it names and finds the stored files. The tests here call Preparar themselves, because
// the starting settings differ from one to another, and cleanup closes the support object after
// each. Chamadas shows the number that was sent and Guardado the one kept in the settings;
// comparing them shows when the two part ways.
class TestSessaoSAT : public QObject
{
  Q_OBJECT
  ApoioSAT fApoio;

  int Guardado() { return TConfigIni::GetInstance()->SAT()->GetNumeroSessao(); }

private slots:
  void cleanup() { fApoio.Encerrar(); }

  // The next number is the stored one plus one. With nothing stored the count behaves as if it
  // were at 1, so 2 is sent. After 999999, the largest number of six digits, it goes back to 1.
  // The section name is found in lower case too.
  void proximoNumero_data()
  {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("proximo");
    QTest::newRow("sem número guardado") << "" << 2;
    QTest::newRow("999999 volta a 1") << "[SAT]\nNumeroSessao=999999\n" << 1;
    QTest::newRow("seção em minúsculas") << "[sat]\nNumeroSessao=41\n" << 42;
  }
  void proximoNumero()
  {
    QFETCH(QString, arquivo);
    QFETCH(int, proximo);
    fApoio.Preparar(arquivo);
    TSat *s = fApoio.DriverBiblioteca();
    s->ConsultarSat();
    QCOMPARE(fApoio.Chamadas(), QStringList{QStringLiteral("ConsultarSAT|%1|").arg(proximo)});
    QCOMPARE(Guardado(), proximo);
  }

  // Starting from 10, the sale takes and stores 11, and its consultation reuses 11. As that reply
  // is lost as well, one more command repeats 11 before the count moves on to 12.
  void respostaPerdidaRepeteUmaVez()
  {
    fApoio.Preparar(QStringLiteral("[SAT]\nNumeroSessao=10\n"));
    TSat *s = fApoio.DriverBiblioteca();
    // The sale and its one consultation get no answer; the operator gives up at the question.
    fApoio.Roteiro({QStringLiteral("SEMRESPOSTA"), QStringLiteral("SEMRESPOSTA")});
    TSATDto v;
    PreencherVendaExemplo(v);
    QVERIFY(!s->EnviarVenda(&v));
    QVERIFY(s->VerificarErroPerda());
    QCOMPARE(Guardado(), 11);
    // Clearing the log leaves out the sale and its consultation, so the comparison below covers
    // just the two status commands.
    fApoio.LimparChamadas();
    s->ConsultarSat(); // repeats the lost number, unstored
    s->ConsultarSat(); // back to the stored number plus one
    QCOMPARE(fApoio.Chamadas(), (QStringList{QStringLiteral("ConsultarSAT|11|"), QStringLiteral("ConsultarSAT|12|")}));
    QCOMPARE(Guardado(), 12);
  }

  // The request file is written before its command is sent, so its name has to foresee the number.
  // With 20 stored, both names say 000021, and the next command does go out as 21.
  void nomesDosPedidos()
  {
    fApoio.Preparar(QStringLiteral("[SAT]\nNumeroSessao=20\n"));
    TSat *s = fApoio.DriverBiblioteca();
    const QString venda = s->SalvarXML(QStringLiteral("<CFe/>"), QString(), txsEnvio);
    QVERIFY2(venda.endsWith(QStringLiteral("-000021-cfe.xml")), qPrintable(venda));
    QVERIFY(QFileInfo(venda).fileName().startsWith(QStringLiteral("AD") + vz::Now().toString(QStringLiteral("yyyyMM"))));
    const QString canc = s->SalvarXML(QStringLiteral("<CFeCanc/>"), QStringLiteral("CFe123"), txsCancelamentoEnvio);
    QCOMPARE(QFileInfo(canc).fileName(), QStringLiteral("ADCCFe123-000021-cfe.xml"));
    QCOMPARE(Guardado(), 20); // the names store nothing
    s->ConsultarSat();
    QCOMPARE(fApoio.Chamadas().last(), QStringLiteral("ConsultarSAT|21|"));
    // A pending repeat is used up by the file name.
    s->VerificarPerdaRetorno(0);
    // The stored number is 21 by now, so without a pending repeat the name would say 000022.
    // Building the name consumes the repeat, and the command that follows therefore takes 22.
    const QString repetido = s->SalvarXML(QStringLiteral("<CFe/>"), QString(), txsEnvio);
    QVERIFY2(repetido.endsWith(QStringLiteral("-000021-cfe.xml")), qPrintable(repetido));
    s->ConsultarSat();
    QCOMPARE(fApoio.Chamadas().last(), QStringLiteral("ConsultarSAT|22|"));
  }

  void arquivoAutorizadoNaPastaDoMes()
  {
    fApoio.Preparar();
    TSat *s = fApoio.DriverBiblioteca();
    const QString id = QStringLiteral("CFe35260114200166000166599000040190000211234567");
    const QString arquivo = s->SalvarXML(QStringLiteral("  <CFe>ação</CFe>\n"), id, txsAutorizado);
    QCOMPARE(arquivo, fApoio.Pasta() + QStringLiteral("CF-e/Aut/") + vz::Now().toString(QStringLiteral("yyyyMM")) +
                          u'/' + id + QStringLiteral("-cfe.xml"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // In this encoding ç and ã take one byte each, E7 and E3, where UTF-8 would use two.
    QCOMPARE(f.readAll(), QByteArray("<CFe>a\xe7\xe3o</CFe>")); // trimmed, Windows-1252
  }

  void pastasDoPeriodo()
  {
    fApoio.Preparar();
    TSat *s = fApoio.DriverBiblioteca();
    for (const char *p : {"CF-e/Aut/202601", "CF-e/Canc/202601", "CF-e/Aut/202603"})
      QDir().mkpath(fApoio.Pasta() + QLatin1String(p));
    // Whole months count, whatever the days: 15 January to 2 March takes in the January and March
    // folders. February has no folder and is skipped without an error. The result goes month by
    // month, with Aut before Canc.
    const auto r = s->GetXMLsPeriodo(QDate(2026, 1, 15), QDate(2026, 3, 2));
    QVERIFY(!r.HasError);
    QCOMPARE(r.Value, (QStringList{fApoio.Pasta() + QStringLiteral("CF-e/Aut/202601/"),
                                   fApoio.Pasta() + QStringLiteral("CF-e/Canc/202601/"),
                                   fApoio.Pasta() + QStringLiteral("CF-e/Aut/202603/")}));
    const auto vazio = s->GetXMLsPeriodo(QDate(2025, 1, 1), QDate(2025, 2, 1));
    // A period with no folders is reported as an error, so callers can't take an empty list for
    // success.
    QVERIFY(vazio.HasError);
    QVERIFY(vazio.Value.isEmpty());
  }

  // Repeated calls share one instance. After DeleteInstance there is none, and pointers fetched
  // earlier must not be used.
  void umSoDriver()
  {
    fApoio.Preparar();
    TSat *a = TSatACBr::GetInstance();
    QCOMPARE(TSatACBr::GetInstance(), a);
    TSat::DeleteInstance();
    QVERIFY(TSat::InstanceIsNull());
  }
};
VZ_TEST(TestSessaoSAT)

#include "tst_SessaoSAT.moc"
