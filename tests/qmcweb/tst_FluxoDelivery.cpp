/*
 * Runs the delivery operations of the business class against a real database and the scripted
 * platform, then checks both sides. Pedido commits a sale with two kitchen tickets through fOutra
 * and builds the matching object in memory; Executar runs one operation on fCon and commits;
 * Estado and Rotas then tell what was stored and which requests went out. The sale's stored status
 * and the object's situation are set separately, which lets a test make them disagree. Tests that
 * expect a dialog, or expect none, hold a DialogosRoteiro::Guarda during the call.
 */
#include "ApoioDeliveryWeb.h"
#include "platform/db/Transacao.h"
#include "qmc/QmcBlo.h"
#include "support/ApoioErros.h"
#include "support/DialogosRoteiro.h"
#include "support/VzTest.h"

using namespace Qt::StringLiterals;
using namespace apoioweb;

// Approving, rejecting and sending out a delivery: the platform hears first on approval and
// rejection and a refusal writes nothing; the held kitchen tickets are released or removed with
// the sale's new status; the dispatch stays local whatever the platform answers.
class TestFluxoDelivery : public BaseDeliveryWeb
{
  Q_OBJECT

  // A web order of platform tipo in the situation given, with sale 800 in "P" and two held tickets.
  std::unique_ptr<TDeliveryDto> Pedido(TSituacaoQmc situacao, int tipo, const QString &status = u"P"_s)
  {
    // QVERIFY leaves its function with a bare return, which does not compile in one that returns a
    // pointer, so the checks sit in a void lambda.
    [&] {
      QVERIFY(apoioqmc::Venda(fOutra, 800, 60, status, u"correlationId = 'REF-9'; tpDeliveryWeb = "_s + QString::number(tipo)));
      QVERIFY(Executar(fOutra, u"INSERT INTO impressao_cozinhas (idVenda, status, conteudo) VALUES (800, 'P', 'a'), (800, 'P', 'b')"_s));
      // The rows must be committed, since the operation reads them through another connection,
      // fCon.
      QVERIFY(fOutra.commit());
    }();
    auto d = std::make_unique<TDeliveryDto>(fCon);
    d->SetId(60);
    d->SetTipo(tpDelivery);
    d->SetTipoDelivery(TipoDeliveryQmc::Entregar);
    d->SetIdVenda(800);
    d->SetSituacao(situacao);
    d->SetCorrelationId(u"REF-9"_s);
    d->SetTpDeliveryWeb(tipo);
    // Courier 32 is in the object alone at first; the stored sale shows it only after Entregar, as
    // the 32 in "E:32".
    d->Entregador().ForceId(32);
    return d;
  }

  // Runs the operation in one unit of work on the program's connection, as the map does.
  bool Executar(TDeliveryDto &d, bool (TMesaCartaoBlo::*operacao)())
  {
    // The commit below runs even when the operation returns false, so an unchanged Estado after a
    // refusal means that nothing was written. An operation that throws never reaches the commit.
    auto blo = TQmcBloFactory::GetTQmcBlo(&d);
    blo->SetConnector(fCon);
    blo->SetQmc(&d);
    TTransacao t(fCon);
    const bool r = ((*blo).*operacao)();
    t.commit();
    return r;
  }
  using apoioweb::BaseDeliveryWeb::Configurar;
  // A member named Executar hides the free function of that name inside the class, so this
  // overload passes the SQL calls on to it.
  bool Executar(QSqlDatabase &db, const QString &sql) { return ::Executar(db, sql); }

  // Reads as status:courier/tickets:their statuses. "A:0/2:A" is an accepted sale without courier
  // and two tickets in "A"; "C:0/0:-" is a cancelled one with no tickets left, where GROUP_CONCAT
  // gives null and becomes '-'.
  QString Estado() { return L(u"SELECT status, COALESCE(idEntregador, 0) FROM vendas WHERE idVenda = 800"_s) + u'/' +
                            L(u"SELECT COUNT(*), COALESCE(GROUP_CONCAT(DISTINCT status), '-') FROM impressao_cozinhas WHERE idVenda = 800"_s); }

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Preparar();
  }
  void init()
  {
    Limpar();
    // Needed before each test, because the "sem gerente" row deletes the instance.
    TDeliveryManipulator::GetInstance(&fCon);
  }
  void cleanupTestCase() { Encerrar(); }

  void aprovacao()
  {
    fServidor.Roteiro(u"POST /v1.0/orders/REF-9/statuses/confirmation"_s, 202);
    auto d = Pedido(sqPendente, 1);
    DialogosRoteiro::Guarda op;
    QVERIFY(Executar(*d, &TMesaCartaoBlo::AprovarDelivery));
    QCOMPARE(Estado(), u"A:0/2:A"_s);
    QCOMPARE(fServidor.De(u"POST /v1.0/orders/REF-9/statuses/confirmation"_s).size(), 1);
    QVERIFY(op->Chamadas().isEmpty());
  }

  void rejeicao()
  {
    fServidor.Roteiro(u"POST /v3.0/orders/REF-9/statuses/cancellationRequested"_s, 202);
    auto d = Pedido(sqPendente, 1);
    QVERIFY(Executar(*d, &TMesaCartaoBlo::RejeitarDelivery));
    QCOMPARE(Estado(), u"C:0/0:-"_s);
    QCOMPARE(fServidor.De(u"POST /v3.0/orders/REF-9/statuses/cancellationRequested"_s).value(0).corpo,
             QByteArray(R"({"cancellationCode": "509", "details": "Operador decidiu rejeitar o pedido"})"));
  }

  void plataformaRecusa_data()
  {
    QTest::addColumn<bool>("aprovar");
    QTest::addColumn<bool>("semGerente");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("aprovação recusada") << true << false << u"Internal Server Error"_s;
    QTest::newRow("rejeição recusada") << false << false << u"Internal Server Error"_s;
    // With no manager instance the approval fails before any platform answer, hence a different
    // message from the two rows above.
    QTest::newRow("sem gerente") << true << true << u"Objeto não encontrado."_s;
  }
  void plataformaRecusa()
  {
    QFETCH(bool, aprovar);
    QFETCH(bool, semGerente);
    QFETCH(QString, mensagem);
    fServidor.Roteiro(u"POST /v1.0/orders/REF-9/statuses/confirmation"_s, 500);
    fServidor.Roteiro(u"POST /v3.0/orders/REF-9/statuses/cancellationRequested"_s, 500);
    if (semGerente)
      TDeliveryManipulator::DeleteInstance();
    auto d = Pedido(sqPendente, 1);
    DialogosRoteiro::Guarda op;
    QVERIFY(!Executar(*d, aprovar ? &TMesaCartaoBlo::AprovarDelivery : &TMesaCartaoBlo::RejeitarDelivery));
    QCOMPARE(op->Ultima().texto, mensagem);
    QCOMPARE(op->Ultima().titulo, u"Delivery Web"_s);
    QCOMPARE(op->Ultima().estilo, 16);
    QCOMPARE(Estado(), u"P:0/2:P"_s);
  }

  void semVendaSemChamada()
  {
    auto d = Pedido(sqPendente, 1);
    // An order without a stored sale: both operations return true, yet send no request and leave
    // sale 800 as it was.
    d->SetIdVenda(-1);
    QVERIFY(Executar(*d, &TMesaCartaoBlo::AprovarDelivery));
    QVERIFY(Executar(*d, &TMesaCartaoBlo::RejeitarDelivery));
    QCOMPARE(Rotas(), QStringList());
    QCOMPARE(Estado(), u"P:0/2:P"_s);
  }

  void aprovadoPorOutraEstacao()
  {
    // Scripted to say yes, so that the empty Rotas shows the call was never made, not that it was
    // refused.
    fServidor.Roteiro(u"POST /v1.0/orders/REF-9/statuses/confirmation"_s, 202);
    // The object still says pending while the stored sale is already "A", as when another station
    // accepted it first.
    auto d = Pedido(sqPendente, 1, u"A"_s);
    QCOMPARE(Erro([&] { Executar(*d, &TMesaCartaoBlo::AprovarDelivery); }),
             u"TQmcBlo.AprovarDelivery: O Delivery não está disponível para essa operação."_s);
    QCOMPARE(Rotas(), QStringList());
  }

  void entregarForaDeEstado_data()
  {
    QTest::addColumn<int>("situacao");
    QTest::newRow("pendente") << int(sqPendente);
    QTest::newRow("conferência") << int(sqConferencia);
    QTest::newRow("já saiu") << int(sqEntregar);
  }
  void entregarForaDeEstado()
  {
    QFETCH(int, situacao);
    auto d = Pedido(TSituacaoQmc(situacao), 1);
    // The state is refused with an exception, not with a false result and a dialog.
    QCOMPARE(Erro([&] { Executar(*d, &TMesaCartaoBlo::Entregar); }),
             u"TQmcBlo.Entregar: O Delivery não está disponível para essa operação."_s);
    QCOMPARE(Estado(), u"P:0/2:P"_s);
  }

  void entregar_data()
  {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("http");
    QTest::addColumn<QStringList>("rotas");
    QTest::addColumn<QString>("mensagem");
    const QString despacho = u"PATCH /pdv/orders/REF-9/statuses/OUT_FOR_DELIVERY"_s;
    QTest::newRow("aceito") << 0 << 200 << QStringList{despacho} << QString();
    QTest::newRow("recusado") << 0 << 500 << QStringList{despacho}
                              << u"Não foi possível alterar a situação do pedido web. (pedido já pode estar na situação informada)"_s;
    // Type -1 expects no route at all: the sale goes out without a platform being told.
    QTest::newRow("balcão") << -1 << 200 << QStringList() << QString();
  }
  void entregar()
  {
    QFETCH(int, tipo);
    QFETCH(int, http);
    QFETCH(QStringList, rotas);
    QFETCH(QString, mensagem);
    // Scripted for the -1 row as well, so its empty route list comes from the operation and not
    // from the script.
    fServidor.Roteiro(u"PATCH /pdv/orders/REF-9/statuses/OUT_FOR_DELIVERY"_s, http, "{}");
    auto d = Pedido(sqOcupado, tipo, u"A"_s);
    DialogosRoteiro::Guarda op;
    // True in all three rows, the 500 included. The refusal shows only as a dialog text, and the
    // tickets stay in "P" because sending out does not release them.
    QVERIFY(Executar(*d, &TMesaCartaoBlo::Entregar));
    QCOMPARE(Rotas(), rotas);
    QCOMPARE(op->Ultima().texto, mensagem);
    // out for delivery here whatever the platform said
    QCOMPARE(Estado(), u"E:32/2:P"_s);
  }
};
VZ_TEST(TestFluxoDelivery)

#include "tst_FluxoDelivery.moc"
