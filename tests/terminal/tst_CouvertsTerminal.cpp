#include "ApoioTerminal.h"
#include "monitors/terminal/MesaCartaoTerminal.h"
#include "platform/db/Transacao.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The couverts of a bill check at the monitor: added without asking anybody, inside the window of
// hours, as many as the orders at the table, once per order.
class TestCouvertsTerminal : public QObject
{
  Q_OBJECT
  ApoioTerminal f;

  void Conferir(int idQmc, TTipoQmc tipo)
  {
    TQmcTerminal c = CarregarQmcTerminal(idQmc, tipo);
    TMesaCartaoBloTerminal blo;
    blo.SetConnector(f.Con);
    blo.SetQmc(c.Qmc.get());
    TTransacao t(f.Con);
    QVERIFY(blo.Conferencia());
    t.commit();
  }
  QString Couverts(qint64 venda)
  {
    return f.L(u"SELECT COALESCE(SUM(qtde), 0) * 1e0 FROM itens_vendas WHERE idProduto = 40 AND idVenda = %1"_s.arg(venda));
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    f.Criar();
  }
  void cleanupTestCase() { f.Destruir(); }
  void init()
  {
    f.Preparar();
    f.Configurar(u"couvert"_s, u"40"_s);
  }
  void cleanup() { vz::ClearFixedNow(); }

  void janelaEQuantidade_data()
  {
    QTest::addColumn<QTime>("hora");
    QTest::addColumn<int>("anexados");
    QTest::addColumn<QString>("couverts");
    QTest::newRow("23:00 sem anexos") << QTime(23, 0) << 0 << u"1"_s;
    QTest::newRow("02:59 depois da meia-noite") << QTime(2, 59) << 0 << u"1"_s;
    QTest::newRow("23:00 com dois cartões anexados") << QTime(23, 0) << 2 << u"3"_s;
    QTest::newRow("15:00 fora da janela") << QTime(15, 0) << 2 << u"0"_s;
  }
  void janelaEQuantidade()
  {
    QFETCH(QTime, hora);
    QFETCH(int, anexados);
    QFETCH(QString, couverts);
    DialogosRoteiro::Guarda op;
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 18), hora));
    f.Ocupada(20, 800, u"A"_s, 1);
    for (int i = 1; i <= anexados; ++i)
      f.Ocupada(20 + i, 800 + i, u"A"_s, 1, 20);
    Conferir(20, tpCartao);
    QCOMPARE(Couverts(800), couverts);
    QCOMPARE(f.L(u"SELECT status FROM vendas WHERE idVenda = 800"_s), u"V"_s);
    QVERIFY(op->Chamadas().isEmpty());
  }

  void segundaConferenciaSemNovoCouvert()
  {
    DialogosRoteiro::Guarda op;
    vz::SetFixedNow(QDateTime(QDate(2026, 12, 18), QTime(23, 0)));
    f.Ocupada(12, 700);
    Conferir(12, tpMesa);
    // Another station reopens the sale without taking the couvert out.
    QVERIFY(Executar(f.Outra, u"UPDATE vendas SET status = 'A' WHERE idVenda = 700"_s) && f.Outra.commit());
    Conferir(12, tpMesa);
    QCOMPARE(Couverts(700), u"1"_s);
    QVERIFY(op->Chamadas().isEmpty());
  }
};

VZ_TEST(TestCouvertsTerminal)
#include "tst_CouvertsTerminal.moc"
