#include "ApoioDeliveryWeb.h"
#include "support/VzTest.h"

#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace apoioweb;

// What the manager keeps when a step fails: an order that could not be read or written waits
// unacknowledged for the next cycle, an order imported before is never imported twice, and the
// import's transaction is its own, apart from the program's connection.
class TestFalhasDelivery : public BaseDeliveryWeb
{
  Q_OBJECT

  void UmPedido()
  {
    fServidor.Trocar(u"GET /v3.0/events:polling"_s, 200, R"([{"id":"e1","code":"PLACED","correlationId":"ord-1"}])");
    fServidor.Trocar(u"GET /v3.0/orders/ord-1"_s, 200, kPedidoIfood);
  }
  int Confirmacoes() { return int(fServidor.De(u"POST /v1.0/events/acknowledgment"_s).size()); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Preparar();
  }
  void init() { Limpar(); }
  void cleanupTestCase() { Encerrar(); }

  void pedidoNaoLidoFicaParaOProximoCiclo()
  {
    UmPedido();
    fServidor.Trocar(u"GET /v3.0/orders/ord-1"_s, 500);
    fServidor.Roteiro(u"GET /v3.0/orders/ord-1"_s, 200, kPedidoIfood);
    TDeliveryManipulator *m = Gerente();
    QVERIFY(Ciclo(m));
    QCOMPARE(Importado(), u"0:0:0"_s);
    QCOMPARE(Confirmacoes(), 0);
    QCOMPARE(L(u"SELECT id FROM vendas_eventos"_s), u"e1"_s);
    QVERIFY(fAlerta->alertas.isEmpty());
    QVERIFY(Ciclo(m));
    QCOMPARE(Importado(), u"1:5:1"_s);
    QCOMPARE(QString::fromUtf8(fServidor.De(u"POST /v1.0/events/acknowledgment"_s).value(0).corpo), uR"([{"id" : "e1"}])"_s);
  }

  void confirmacaoPerdidaNaoDuplica()
  {
    UmPedido();
    fServidor.Trocar(u"POST /v1.0/events/acknowledgment"_s, 500);
    fServidor.Roteiro(u"POST /v1.0/events/acknowledgment"_s, 202);
    TDeliveryManipulator *m = Gerente();
    QVERIFY(Ciclo(m));
    QCOMPARE(Importado(), u"1:5:1"_s);
    QVERIFY(Ciclo(m));
    QCOMPARE(Importado(), u"1:5:1"_s);
    QCOMPARE(Confirmacoes(), 2);
    QCOMPARE(fServidor.De(u"POST /v1.0/orders/REF-1/statuses/integration"_s).size(), 1);
    QCOMPARE(fAlerta->alertas.size(), 1);
  }

  void falhaNaGravacaoDesfazTudo()
  {
    UmPedido();
    // the kitchen queue refuses the ticket: the sale, its items and the new customer go too
    QVERIFY(Executar(fOutra, u"CREATE TRIGGER tst_recusa_cozinha BEFORE INSERT ON impressao_cozinhas FOR EACH ROW"
                             " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'fila recusada'"_s));
    TDeliveryManipulator *m = Gerente();
    QVERIFY(Ciclo(m));
    QVERIFY(Executar(fOutra, u"DROP TRIGGER tst_recusa_cozinha"_s));
    QCOMPARE(Importado(), u"0:0:0"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM impressao_cozinhas"_s), u"0"_s);
    QCOMPARE(Confirmacoes(), 0);
    QVERIFY(Ciclo(m));
    QCOMPARE(Importado(), u"1:5:1"_s);
    QCOMPARE(Confirmacoes(), 1);
  }

  void vendaVisivelSoAposOCommit()
  {
    UmPedido();
    // each ticket row takes a while, so the import stays open long enough to be watched
    QVERIFY(Executar(fOutra, u"CREATE TRIGGER tst_cozinha_lenta BEFORE INSERT ON impressao_cozinhas FOR EACH ROW"
                             " SET @tst_espera = SLEEP(0.3)"_s));
    TDeliveryManipulator *m = Gerente();
    // another station reads sales and held tickets every few milliseconds meanwhile
    std::atomic<bool> parar = false;
    QStringList vistos;
    const TParametrosConexao parametros = fDb.Parametros();
    std::thread estacao([&] {
      QSqlDatabase db = AbrirConexao(parametros);
      while (!parar) {
        QSqlQuery q(db);
        q.exec(u"SELECT (SELECT COUNT(*) FROM vendas), (SELECT COUNT(*) FROM impressao_cozinhas WHERE status = 'P')"_s);
        if (q.next())
          vistos << q.value(0).toString() + u'/' + q.value(1).toString();
        db.rollback();
        QThread::msleep(10);
      }
      FecharConexao(db);
    });
    const bool ok = Ciclo(m);
    QTest::qWait(100);
    parar = true;
    estacao.join();
    QVERIFY(Executar(fOutra, u"DROP TRIGGER tst_cozinha_lenta"_s));
    QVERIFY(ok);
    QCOMPARE(Importado(), u"1:5:1"_s);
    // never the sale without its tickets: nothing until the commit, then both
    const QString depois = vistos.last();
    QVERIFY2(depois.startsWith(u"1/"_s) && depois != u"1/0", qPrintable(depois));
    for (const QString &v : vistos)
      QVERIFY2(v == u"0/0" || v == depois, qPrintable(vistos.join(u' ')));
    QVERIFY2(vistos.count(u"0/0"_s) >= 10, qPrintable(vistos.join(u' ')));
  }

  void rollbackDaConexaoPrincipalNaoDesfazImportacao()
  {
    UmPedido();
    // the operator's open work on the program's connection
    QVERIFY(Executar(fCon, u"INSERT INTO rotas (idRota, nome, taxaEntrega) VALUES (99, 'Aberta', 1)"_s));
    QVERIFY(Ciclo(Gerente()));
    fCon.rollback();
    QCOMPARE(Importado(), u"1:5:1"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM rotas WHERE idRota = 99"_s), u"0"_s);
  }

  void conexaoPerdida()
  {
    UmPedido();
    TDeliveryManipulator *m = Gerente();
    QSqlQuery q(m->Conexao());
    QVERIFY(q.exec(u"SELECT CONNECTION_ID()"_s) && q.next());
    const QString sessao = q.value(0).toString();
    QSqlDatabase(m->Conexao()).rollback();
    QVERIFY(Executar(fOutra, u"KILL "_s + sessao));
    QVERIFY(Ciclo(m));
    QVERIFY(Ciclo(m));
    // nothing lost, nothing doubled
    QCOMPARE(Importado(), u"1:5:1"_s);
    QCOMPARE(L(u"SELECT id FROM vendas_eventos"_s), u"e1"_s);
    QVERIFY(Confirmacoes() >= 1);
  }
};
VZ_TEST(TestFalhasDelivery)

#include "tst_FalhasDelivery.moc"
