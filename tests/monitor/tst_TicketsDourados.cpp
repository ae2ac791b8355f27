#include "monitor/ApoioMonitor.h"
#include "monitors/kitchen/UVRZM.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <QDirIterator>

// The tickets the order screens queue, as the kitchen-print service prints them: the files under
// tests/fixtures/cozinha are the exact rows the ticket builder writes (its own tests compare them
// byte for byte), so both sides of the queue read one contract.
class TicketsDouradosCozinha : public QObject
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

  void imprime_data()
  {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("cabecalho"); // heading lines the service prints in the heading font
    const QString pasta = qEnvironmentVariable("VZ_SOURCE_DIR") + QStringLiteral("/tests/fixtures/cozinha");
    QStringList arquivos = QDir(pasta).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    QVERIFY2(!arquivos.isEmpty(), qPrintable(pasta));
    QTest::newRow("mesa, sabores e OBS") << pasta + QStringLiteral("/mesa_dois_grupos_impressora2.txt") << 3;
    QTest::newRow("cancelamento") << pasta + QStringLiteral("/mesa_cancelamento_redirecionado_impressora2.txt") << 3;
    QTest::newRow("nome longo") << pasta + QStringLiteral("/mesa_nome_longo.txt") << 3;
    QTest::newRow("delivery entregar") << pasta + QStringLiteral("/delivery_entregar_dados.txt") << 5;
    // A delivery order's ticket in the table layout also holds "DELIVERY: " and "PARA LEVAR": it is
    // printed with the table layout's three heading lines.
    QTest::newRow("para levar, layout de mesa") << pasta + QStringLiteral("/delivery_para_levar_layout_mesa_impressora2.txt") << 3;
  }
  void imprime()
  {
    QFETCH(QString, arquivo);
    QFETCH(int, cabecalho);
    QFile f(arquivo);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(arquivo));
    const QString conteudo = QString::fromUtf8(f.readAll());
    QVERIFY(conteudo.endsWith(QStringLiteral("\r\n")));
    const QStringList linhasTicket = conteudo.chopped(2).split(QStringLiteral("\r\n"));

    Executar(fCon, QStringLiteral("DELETE FROM impressao_cozinhas"));
    Executar(fCon, QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'VRZM'"));
    Executar(fCon, QStringLiteral("COMMIT"));
    TImpressoraTcp p;
    InserirTicket(fCon, 4, p.Endereco(), conteudo);

    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    QTRY_COMPARE(p.Fechadas(), 1);

    // Every line of the row is a line on paper, blank ones included (the blank line before a
    // flavour or before "OBS:" is a line feed of its own); the feed before the cut is left aside.
    const auto semFeedFinal = [](QStringList l) {
      while (!l.isEmpty() && l.constLast().isEmpty())
        l.removeLast();
      return l;
    };
    QStringList esperado, impresso;
    QList<bool> esperadoCabecalho;
    for (int i = 0; i < linhasTicket.size(); ++i) {
      esperado << linhasTicket.at(i).trimmed();
      if (!linhasTicket.at(i).trimmed().isEmpty())
        esperadoCabecalho << (i < cabecalho);
    }
    QList<TLinhaEmulada> linhas;
    for (const TLinhaEmulada &l : p.Folha().linhas) {
      impresso << l.texto.trimmed();
      if (!l.texto.trimmed().isEmpty())
        linhas << l;
    }
    QCOMPARE(semFeedFinal(impresso), semFeedFinal(esperado));
    for (int i = 0; i < linhas.size(); ++i) {
      QCOMPARE(linhas.at(i).negrito, esperadoCabecalho.at(i));
      QCOMPARE(linhas.at(i).alinhamento, esperadoCabecalho.at(i) ? 1 : 0);
    }
    QCOMPARE(Linhas(fCon, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")), QStringLiteral("0"));
  }
};
VZ_TEST(TicketsDouradosCozinha)

#include "tst_TicketsDourados.moc"
