#include "monitor/ApoioMonitor.h"
#include "monitors/kitchen/UVRZM.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

// The order number and the fonts of a printed ticket.
class OrdemLayoutCozinha : public QObject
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

  void layout_data()
  {
    QTest::addColumn<QStringList>("ticket");
    QTest::addColumn<QString>("ordem");    // "OrdemImpressao" before the pass; empty: no row
    QTest::addColumn<QString>("aumentar"); // "AumentarFonteCozinha"; empty: no row
    QTest::addColumn<int>("cabecalho");    // header lines
    QTest::addColumn<bool>("numerado");
    QTest::addColumn<QString>("ordemDepois"); // stored afterwards; empty: no row

    QTest::newRow("normal, 41") << TicketMesa(QStringLiteral("1 PIZZA")) << "41" << "" << 3 << true << "42";
    QTest::newRow("entregar, 41") << TicketDelivery(QStringLiteral("ENTREGAR"), QStringLiteral("OBS"))
                                  << "41" << "" << 5 << true << "42";
    QTest::newRow("para levar") << TicketDelivery(QStringLiteral("PARA LEVAR"), QStringLiteral("OBS"))
                                << "7" << "" << 5 << true << "8";
    QTest::newRow("comer aqui: normal") << TicketDelivery(QStringLiteral("COMER AQUI"), QStringLiteral("OBS"))
                                        << "7" << "" << 3 << true << "8";
    QTest::newRow("sem numeração") << TicketMesa(QStringLiteral("1 PIZZA")) << "" << "" << 3 << false << "";
    QTest::newRow("numeração 0") << TicketMesa(QStringLiteral("1 PIZZA")) << "0" << "" << 3 << false << "0";
    QTest::newRow("três linhas") << TicketMesa(QString()).mid(0, 3) << "41" << "" << 3 << false << "42";
    QTest::newRow("altura simples") << TicketMesa(QStringLiteral("1 PIZZA")) << "41" << "False" << 3 << true << "42";
  }
  void layout()
  {
    QFETCH(QStringList, ticket);
    QFETCH(QString, ordem);
    QFETCH(QString, aumentar);
    QFETCH(int, cabecalho);
    QFETCH(bool, numerado);
    QFETCH(QString, ordemDepois);
    Executar(fCon, QStringLiteral("DELETE FROM impressao_cozinhas"));
    Executar(fCon, QStringLiteral("DELETE FROM configuracoes WHERE grupo = 'VRZM'"));
    Executar(fCon, QStringLiteral("COMMIT"));
    if (!ordem.isEmpty())
      DefinirConfig(fCon, QStringLiteral("VRZM"), QStringLiteral("OrdemImpressao"), ordem);
    if (!aumentar.isEmpty())
      DefinirConfig(fCon, QStringLiteral("VRZM"), QStringLiteral("AumentarFonteCozinha"), aumentar);
    TImpressoraTcp p;
    InserirTicket(fCon, 4, p.Endereco(), TicketCozinha(ticket));

    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    QTRY_COMPARE(p.Fechadas(), 1);

    QStringList esperado;
    QList<int> papel;
    LinhasEsperadas(ticket, cabecalho, numerado ? QStringLiteral("#ORDEM: ") + ordem + QStringLiteral("#") : QString(),
                    esperado, papel);
    QList<TLinhaEmulada> linhas;
    for (const TLinhaEmulada &l : p.Folha().linhas)
      if (!l.texto.trimmed().isEmpty())
        linhas << l;
    QStringList textos;
    for (const TLinhaEmulada &l : linhas)
      textos << l.texto;
    QCOMPARE(textos, esperado);

    const bool dupla = aumentar != QLatin1String("False");
    for (int i = 0; i < linhas.size(); ++i) {
      const TLinhaEmulada &l = linhas.at(i);
      const bool eOrdem = papel.at(i) == plOrdem;
      const bool eCabecalho = papel.at(i) == plCabecalho;
      QVERIFY2(l.larguraDupla, qPrintable(l.texto));
      QCOMPARE(l.alturaDupla, dupla);
      QCOMPARE(l.negrito, eCabecalho);
      QCOMPARE(l.alinhamento, eCabecalho || eOrdem ? 1 : 0);
    }

    // What a second connection reads once the pass is over.
    QSqlDatabase outra = AbrirConexao(fDb.Parametros());
    QCOMPARE(Linhas(outra, QStringLiteral("SELECT valor FROM configuracoes WHERE grupo = 'VRZM' AND chave = 'ORDEMIMPRESSAO'")),
             ordemDepois);
    QCOMPARE(Linhas(outra, QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")), QStringLiteral("0"));
    FecharConexao(outra);
  }
};
VZ_TEST(OrdemLayoutCozinha)

#include "tst_OrdemLayout.moc"
