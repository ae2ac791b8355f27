#include "ApoioDeliveryWeb.h"
#include "qmc/EntregaDelivery.h"
#include "qmc/GerencialQmc.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

using namespace Qt::StringLiterals;
using namespace apoioweb;

// Accepting and refusing a waiting web order from the map: the platform on 127.0.0.1 hears first,
// and the change is committed (another station sees it) only when the platform said yes.
class TestDecisaoDeliveryWeb : public BaseDeliveryWeb
{
  Q_OBJECT

  // Web order 800 (daily number 4) of the iFood channel waiting, with two held tickets.
  std::shared_ptr<TQmcDto> Pedido()
  {
    [&] {
      QVERIFY(apoioqmc::Venda(fOutra, 800, 60, u"P"_s,
                              u"correlationId = 'REF-9'; tpDeliveryWeb = 1; tpDelivery = 2; seqDelivery = 4"_s));
      QVERIFY(::Executar(fOutra, u"INSERT INTO impressao_cozinhas (idVenda, status, conteudo) VALUES (800, 'P', 'a'), (800, 'P', 'b')"_s));
      QVERIFY(fOutra.commit());
    }();
    GerencialQmc::SetConnector(fCon);
    auto d = GerencialQmc::GetQmc(800, tpDelivery);
    fCon.rollback();
    return d;
  }
  QString Estado()
  {
    return L(u"SELECT status FROM vendas WHERE idVenda = 800"_s) + u'/' +
           L(u"SELECT COALESCE(GROUP_CONCAT(DISTINCT status), '-') FROM impressao_cozinhas WHERE idVenda = 800"_s);
  }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Preparar();
  }
  void init()
  {
    Limpar();
    TDeliveryManipulator::GetInstance(&fCon);
  }
  void cleanupTestCase() { Encerrar(); }

  void decisao_data()
  {
    QTest::addColumn<bool>("aprovar");
    QTest::addColumn<int>("http");
    QTest::addColumn<bool>("feito");
    QTest::addColumn<QString>("estado");
    QTest::newRow("aceito") << true << 202 << true << u"A/A"_s;
    QTest::newRow("recusado") << false << 202 << true << u"C/-"_s;
    QTest::newRow("aceite negado") << true << 500 << false << u"P/P"_s;
    QTest::newRow("recusa negada") << false << 500 << false << u"P/P"_s;
  }
  void decisao()
  {
    QFETCH(bool, aprovar);
    QFETCH(int, http);
    QFETCH(bool, feito);
    QFETCH(QString, estado);
    fServidor.Roteiro(u"POST /v1.0/orders/REF-9/statuses/confirmation"_s, http);
    fServidor.Roteiro(u"POST /v3.0/orders/REF-9/statuses/cancellationRequested"_s, http);
    auto d = Pedido();
    DialogosRoteiro::Guarda op;
    QCOMPARE(entregadelivery::DecidirDeliveryWeb(fCon, *d, aprovar), feito);
    // Read by another station: committed, or nothing kept.
    QCOMPARE(Estado(), estado);
    QCOMPARE(op->Chamadas().isEmpty(), feito);
  }

  // Another station accepted it first: a clear error, the platform not told twice, nothing kept.
  void outraEstacaoAceitou()
  {
    fServidor.Roteiro(u"POST /v1.0/orders/REF-9/statuses/confirmation"_s, 202);
    auto d = Pedido();
    QVERIFY(::Executar(fOutra, u"UPDATE vendas SET status = 'A' WHERE idVenda = 800"_s) && fOutra.commit());
    QCOMPARE(Erro([&] { entregadelivery::DecidirDeliveryWeb(fCon, *d, true); }),
             u"TQmcBlo.AprovarDelivery: O Delivery não está disponível para essa operação."_s);
    QVERIFY(fServidor.De(u"POST /v1.0/orders/REF-9/statuses/confirmation"_s).isEmpty());
    QCOMPARE(Estado(), u"A/P"_s);
  }
};
VZ_TEST(TestDecisaoDeliveryWeb)

#include "tst_DecisaoDeliveryWeb.moc"
