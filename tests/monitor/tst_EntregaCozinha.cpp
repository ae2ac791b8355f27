#include "monitor/ApoioMonitor.h"
#include "monitors/kitchen/UVRZM.h"
#include "platform/devices/TransporteImpressora.h"
#include "support/ApoioSchema.h"
#include "support/VzTest.h"

#include <algorithm>

using TModo = TImpressoraTcp::TModo;

// A ticket leaves the queue only when the printer took the whole job; one it may have printed in
// part comes out again, once, under the reprint mark.
class EntregaCozinha : public QObject
{
  Q_OBJECT
  TPastaMonitor fPasta;
  vztest::TestDb fDb;
  QSqlDatabase fCon;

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

  void impressoraQueFalha_data()
  {
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("desligada");
    QTest::addColumn<int>("espera"); // ms the worker waits for the printer's confirmation
    QTest::addColumn<bool>("falhaPrimeiro");
    QTest::addColumn<bool>("marca"); // the first ticket comes out again under the reprint mark
    QTest::newRow("reseta depois de 20 bytes") << int(TModo::ResetaApos) << 20 << false << 5000 << true << true;
    QTest::newRow("aceita e nunca lê") << int(TModo::NuncaLe) << 0 << false << 500 << true << true;
    QTest::newRow("lê devagar") << int(TModo::Lenta) << 0 << false << 20000 << false << false;
    QTest::newRow("responde o status sem fechar") << int(TModo::RespondeStatus) << 0 << false << 5000 << false << false;
    QTest::newRow("desligada: nada chegou a ela") << int(TModo::Normal) << 0 << true << 5000 << true << false;
  }
  void impressoraQueFalha()
  {
    QFETCH(int, modo);
    QFETCH(int, bytes);
    QFETCH(bool, desligada);
    QFETCH(int, espera);
    QFETCH(bool, falhaPrimeiro);
    QFETCH(bool, marca);
    DefinirEsperaConfirmacaoRede(espera);
    TImpressoraTcp impressora;
    const quint16 porta = impressora.Porta();
    if (desligada)
      impressora.Fechar();
    else
      impressora.Roteiro({{TModo(modo), bytes}});
    const QStringList itens{QStringLiteral("ITEM UM"), QStringLiteral("ITEM DOIS"), QStringLiteral("ITEM TRES")};
    QList<qint64> ids;
    for (const QString &item : itens)
      ids << InserirTicket(fCon, 4, impressora.Endereco(), TicketCozinha(TicketMesa(item)));

    TVRZM w;
    w.SetConector(fDb.Parametros());
    w.SetIntervalo(3600000);
    w.Iniciar();
    w.ExecutarCiclo();
    QCOMPARE(w.bReiniciar, falhaPrimeiro);
    if (falhaPrimeiro) {
      // Nothing counts as printed: the ticket stays, marked when bytes may have reached the printer.
      QCOMPARE(Consulta(QStringLiteral("SELECT status FROM impressao_cozinhas WHERE idImpressaoCozina = %1").arg(ids.first())),
               marca ? QStringLiteral("I") : QStringLiteral("A"));
      QCOMPARE(Consulta(QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")), QStringLiteral("3"));
    }
    if (desligada)
      QVERIFY(impressora.Abrir(porta));
    for (int i = 0; i < 4 && Consulta(QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")) != u"0"; ++i)
      w.ExecutarCiclo();
    QCOMPARE(Consulta(QStringLiteral("SELECT COUNT(*) FROM impressao_cozinhas")), QStringLiteral("0"));
    const int abertas = TModo(modo) == TModo::NuncaLe ? 1 : 0;
    QTRY_COMPARE(impressora.Fechadas(), impressora.Conexoes() - abertas);

    const QList<QStringList> trabalhos = impressora.TextosTrabalhos();
    for (const QString &item : itens) {
      const auto comItem = std::count_if(trabalhos.begin(), trabalhos.end(),
                                         [&](const QStringList &t) { return t.contains(item); });
      QCOMPARE(int(comItem), 1);
    }
    for (const QStringList &t : trabalhos) {
      const bool reimpresso = t.value(0) == QStringLiteral("REIMPRESSÃO");
      QCOMPARE(reimpresso, marca && t.contains(itens.first()));
      QVERIFY2(t.mid(reimpresso ? 1 : 0, 3) == TicketMesa(QString()).mid(0, 3), qPrintable(t.join(u'|')));
    }
  }
};
VZ_TEST(EntregaCozinha)

#include "tst_EntregaCozinha.moc"
