#include "monitor/ApoioMonitor.h"
#include "monitors/kitchen/UVRZM.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

// Delivery tickets sent to another printer on the chosen weekdays.
class RedirecionamentoCozinha : public QObject
{
  Q_OBJECT
  TPastaMonitor fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

  // 18 December 2026 is a Friday.
  static QDateTime Em(int dia, int hora, int minuto) { return QDateTime(QDate(2026, 12, dia), QTime(hora, minuto)); }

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
    vz::ClearFixedNow();
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  void atividade_data()
  {
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("ativo");
    QTest::newRow("sexta 00:00") << Em(18, 0, 0) << true;
    QTest::newRow("sexta 10:00") << Em(18, 10, 0) << true;
    QTest::newRow("sábado 03:00") << QDateTime(QDate(2026, 12, 19), QTime(3, 0, 0)) << true;
    QTest::newRow("sábado 03:00:59") << QDateTime(QDate(2026, 12, 19), QTime(3, 0, 59)) << false;
    QTest::newRow("sábado 03:01") << Em(19, 3, 1) << false;
    QTest::newRow("quinta 23:59") << Em(17, 23, 59) << false;
    QTest::newRow("sexta seguinte") << Em(25, 12, 0) << true;
  }
  void atividade()
  {
    QFETCH(QDateTime, agora);
    QFETCH(bool, ativo);
    const bool dias[7] = {false, false, false, false, false, true, false};
    QCOMPARE(TVRZM::RedirecionamentoAtivo(agora, dias, QTime(3, 0)), ativo);
  }
  // Saturday after Friday's morning, and Sunday's morning after Saturday: the week wraps.
  void sabadoParaDomingo()
  {
    const bool sabado[7] = {false, false, false, false, false, false, true};
    QVERIFY(TVRZM::RedirecionamentoAtivo(Em(20, 2, 0), sabado, QTime(3, 0)));
    QVERIFY(!TVRZM::RedirecionamentoAtivo(Em(21, 2, 0), sabado, QTime(3, 0)));
  }

  void grupos_data()
  {
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("2, x, 5") << "2, x, 5" << QList<int>{2, 5};
    QTest::newRow("vazia") << "  " << QList<int>{};
    QTest::newRow("injeção") << "1) OR (1=1" << QList<int>{};
    QTest::newRow("um") << " 7 " << QList<int>{7};
  }
  void grupos()
  {
    QFETCH(QString, lista);
    QFETCH(QList<int>, ids);
    QCOMPARE(TVRZM::GruposRedirecionados(lista), ids);
  }

  void destino_data()
  {
    QTest::addColumn<QStringList>("primeiro");
    QTest::addColumn<QStringList>("segundo");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("redirecionado");
    // Where the first ticket's order line is printed, blank lines left out: 4 in the delivery
    // layout, 3 in the table layout.
    QTest::addColumn<int>("linhaOrdem");
    QTest::addColumn<QString>("fim"); // as stored: a time, or the settings screen's day fraction

    const QStringList entregar = TicketDelivery(QStringLiteral("ENTREGAR"), QStringLiteral("PRIMEIRO"));
    const QStringList levar = TicketDelivery(QStringLiteral("PARA LEVAR"), QStringLiteral("PRIMEIRO"));
    const QStringList mesa = TicketMesa(QStringLiteral("PRIMEIRO"));
    const QStringList mesa2 = TicketMesa(QStringLiteral("SEGUNDO"));
    const QStringList entregar2 = TicketDelivery(QStringLiteral("ENTREGAR"), QStringLiteral("SEGUNDO"));
    QTest::newRow("entregar, sexta 10:00") << entregar << mesa2 << "2, x, 5" << Em(18, 10, 0) << true << 4 << "03:00:00";
    QTest::newRow("entregar, sábado 03:00") << entregar << mesa2 << "2" << Em(19, 3, 0) << true << 4 << "03:00:00";
    QTest::newRow("entregar, sábado 03:01") << entregar << mesa2 << "2" << Em(19, 3, 1) << false << 4 << "03:00:00";
    QTest::newRow("primeiro normal") << mesa << entregar2 << "2" << Em(18, 10, 0) << false << 3 << "03:00:00";
    QTest::newRow("para levar") << levar << mesa2 << "2" << Em(18, 10, 0) << false << 4 << "03:00:00";
    // The kind is its own line: an item's note that says "ENTREGAR" makes no delivery of a take-away.
    QStringList levarComNota = levar;
    levarComNota.insert(levarComNota.size() - 1, QStringLiteral("OBS:ENTREGAR JUNTO O CATCHUP"));
    QTest::newRow("para levar, nota com ENTREGAR") << levarComNota << mesa2 << "2" << Em(18, 10, 0) << false << 4 << "03:00:00";
    QTest::newRow("lista vazia") << entregar << mesa2 << "" << Em(18, 10, 0) << false << 4 << "03:00:00";
    QTest::newRow("grupo sem nome de impressora") << entregar << mesa2 << "9" << Em(18, 10, 0) << false << 4 << "03:00:00";
    QTest::newRow("outro grupo") << entregar << mesa2 << "5" << Em(18, 10, 0) << false << 4 << "03:00:00";
    QTest::newRow("fração 0,125, sábado 03:00") << entregar << mesa2 << "2" << Em(19, 3, 0) << true << 4 << "0,125";
    QTest::newRow("fração 0,125, sábado 03:01") << entregar << mesa2 << "2" << Em(19, 3, 1) << false << 4 << "0,125";
  }
  void destino()
  {
    QFETCH(QStringList, primeiro);
    QFETCH(QStringList, segundo);
    QFETCH(QString, lista);
    QFETCH(QDateTime, agora);
    QFETCH(bool, redirecionado);
    QFETCH(int, linhaOrdem);
    QFETCH(QString, fim);
    TImpressoraTcp propria, outra, redirecao;
    Executar(fCon, QStringLiteral("DELETE FROM impressao_cozinhas"));
    Executar(fCon, QStringLiteral("DELETE FROM grupo_produtos WHERE idgrupoProduto IN (2, 5, 9)"));
    Executar(fCon, QStringLiteral("DELETE FROM configuracoes WHERE grupo IN ('VRZM', 'REDIRECIONARDELIVERYS')"));
    Executar(fCon, QStringLiteral("INSERT INTO grupo_produtos (idgrupoProduto, descricao, fabricante, impressora, ipImpressora) "
                                  "VALUES (2, 'LANCHES', 4, '', '%1'), (5, 'BEBIDAS', 7, '', '%2'), "
                                  "(9, 'PIZZAS', 4, NULL, '%1')")
                       .arg(propria.Endereco(), outra.Endereco()));
    Executar(fCon, QStringLiteral("COMMIT"));
    const QString grupo = QStringLiteral("RedirecionarDeliverys");
    DefinirConfig(fCon, grupo, QStringLiteral("Sexta"), QStringLiteral("True"));
    DefinirConfig(fCon, grupo, QStringLiteral("fim_delivery"), fim);
    DefinirConfig(fCon, grupo, QStringLiteral("fabricante"), QStringLiteral("4"));
    DefinirConfig(fCon, grupo, QStringLiteral("porta"), redirecao.Endereco());
    DefinirConfig(fCon, grupo, QStringLiteral("Grupo_produtos"), lista);
    DefinirConfig(fCon, QStringLiteral("VRZM"), QStringLiteral("OrdemImpressao"), QStringLiteral("1"));
    InserirTicket(fCon, 4, propria.Endereco(), TicketCozinha(primeiro), QStringLiteral(""));
    InserirTicket(fCon, 4, propria.Endereco(), TicketCozinha(segundo), QString());

    vz::SetFixedNow(agora);
    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    vz::ClearFixedNow();
    QVERIFY(!w.bReiniciar);

    TImpressoraTcp &destino = redirecionado ? redirecao : propria;
    TImpressoraTcp &vazia = redirecionado ? propria : redirecao;
    // One connection per ticket: the printer confirms each job on its own.
    QTRY_COMPARE(destino.Fechadas(), 2);
    const QStringList textos = SemBrancos(destino.Textos());
    QVERIFY(textos.contains(QStringLiteral("PRIMEIRO")));
    QVERIFY(textos.contains(QStringLiteral("SEGUNDO")));
    QCOMPARE(textos.indexOf(QStringLiteral("#ORDEM: 1#")), linhaOrdem);
    QCOMPARE(vazia.Fechadas(), 0);
    QCOMPARE(outra.Fechadas(), 0);
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")), QStringLiteral("0"));
    EncerrarLeitura(fCon);
  }
};
VZ_TEST(RedirecionamentoCozinha)

#include "tst_Redirecionamento.moc"
