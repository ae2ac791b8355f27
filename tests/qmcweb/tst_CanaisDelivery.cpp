/*
 * Drives the two delivery channel classes over real HTTP and checks both sides of the exchange. A
 * test scripts a route on fServidor, calls one channel operation, compares the result's HasError,
 * Mensage and Value, and often reads the recorded request back through De to check its path,
 * headers or body. The server lives for the whole class, while its script and both channels are
 * renewed before each test, so a token or a queued reply cannot pass from one test to the next.
 * The channel's base address decides the routes: bare for fIfood, under /pdv for f2Me.
 */
#include "ServidorPlataforma.h"
#include "core/Clock.h"
#include "qmc/web/DeliveryWeb.h"
#include "support/VzTest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Member names are all in lower case, "desconhecido" is a member the test expects to do no harm,
// and the coordinates carry a latitude alone. pedidoComMembrosEmMinusculas shows that the order is
// still read.
const QByteArray kPedidoMinusculo = R"({"id":"o-1","reference":"REF-1","createdat":"2026-03-01T20:00:00Z",
  "customer":{"name":"Ana","taxpayeridentificationnumber":"123"},"subtotal":42.5,"desconhecido":1,
  "payments":[{"name":"Dinheiro","value":42.5,"changefor":50,"prepaid":false}],
  "deliveryaddress":{"city":"Campinas","coordinates":{"latitude":-22.9}},
  "items":[{"name":"Pizza Grande","quantity":1,"externalcode":"9","subitems":[{"name":"Calabresa","externalcode":"20","quantity":1}]}],
  "merchant":{"phones":["1","2"]}})";

} // namespace

// The two channels against a platform on 127.0.0.1: paths, versions, bodies, headers and how
// each reply becomes the operation's result.
class TestCanaisDelivery : public QObject
{
  Q_OBJECT
  ServidorPlataforma fServidor;
  std::unique_ptr<TDeliveryIfood> fIfood;
  std::unique_ptr<TDelivery2Me> f2Me;

private slots:
  // A failure here makes Qt Test skip the test functions, so none of them runs against a server
  // that is not listening.
  void initTestCase() { QVERIFY(fServidor.Iniciar()); }
  void init()
  {
    // Clears replies and recorded requests but leaves the server listening, so the port in
    // Endereco stays the same. Tests that count Requisicoes depend on this.
    fServidor.Limpar();
    fIfood = std::make_unique<TDeliveryIfood>(fServidor.Endereco(), 3000);
    f2Me = std::make_unique<TDelivery2Me>(fServidor.Endereco(u"/pdv"_s), 3000);
    f2Me->SetAuthorization(u"chave-loja"_s);
  }
  // Runs after a failed test too, so the clock fixed in pedidoComMembrosEmMinusculas does not leak
  // into the next one.
  void cleanup() { vz::ClearFixedNow(); }

  void pollingSemEventos()
  {
    // The same 404 means different things to the two channels: for fIfood it is a successful poll
    // with an empty list, for f2Me an error.
    fServidor.Roteiro(u"GET /v3.0/events:polling"_s, 404);
    fServidor.Roteiro(u"GET /pdv/events:polling"_s, 404);
    const TRetornoEventos i = fIfood->GetEvents();
    QVERIFY(!i.HasError);
    QVERIFY(i.Value);
    QCOMPARE(i.Value->size(), size_t(0));
    const TRetornoEventos m = f2Me->GetEvents();
    QVERIFY(m.HasError);
    // The scripted body is empty, and the message equals the reason phrase the server sends with
    // 404.
    QCOMPARE(m.Mensage, u"Not Found"_s);
  }

  void pollingComEventos()
  {
    // The second event has its names in upper case and its date as text, so one reply covers both
    // name matching and the two forms of createdAt.
    fServidor.Roteiro(u"GET /pdv/events:polling"_s, 200,
                      R"([{"id":"e1","code":"PENDING_APPROVAL","correlationId":"o-1","createdAt":46082.5,"integrated":true},
                          {"ID":"e2","CODE":"X","createdAt":"2026-03-01"}])");
    const TRetornoEventos r = f2Me->GetEvents();
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    QCOMPARE(r.Value->size(), size_t(2));
    const TEvents &e1 = r.Value->at(0);
    QCOMPARE(e1.fId, u"e1"_s);
    QCOMPARE(e1.fCorrelationId, u"o-1"_s);
    QVERIFY(e1.fIntegrated);
    // A numeric createdAt counts days from 1899-12-30, with the time as the fraction: 46082 is
    // 2026-03-01 and .5 is noon.
    QCOMPARE(e1.fCreatedAt, QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    QCOMPARE(r.Value->at(1).fCode, u"X"_s);
    QCOMPARE(r.Value->at(1).fCreatedAt, DataHoraZero()); // a date as text stays zero
    const auto req = fServidor.De(u"GET /pdv/events:polling"_s).value(0);
    // The key set in init goes out as it is, without the "Bearer " prefix that tokenAplicado
    // expects from the other channel.
    QCOMPARE(req.cabecalhos.value("authorization"), QByteArray("chave-loja"));
    QCOMPARE(req.cabecalhos.value("accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8"));
    QCOMPARE(req.cabecalhos.value("accept-charset"), QByteArray("UTF-8, *;q=0.8"));
    QCOMPARE(req.cabecalhos.value("cache-control"), QByteArray("no-cache"));
    QCOMPARE(req.cabecalhos.value("pragma"), QByteArray("no-cache"));
  }

  void pollingComObjetoEmVezDeLista()
  {
    // Valid JSON of the wrong shape: a single object must give an error and no Value, not a list
    // of one event.
    fServidor.Roteiro(u"GET /v3.0/events:polling"_s, 200, R"({"id":"e1"})");
    const TRetornoEventos r = fIfood->GetEvents();
    QVERIFY(r.HasError);
    QVERIFY(!r.Value);
    QVERIFY2(r.Mensage.startsWith(u"O texto não é uma lista JSON"_s), qPrintable(r.Mensage));
  }

  void listaDeIds_data()
  {
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("corpo");
    // An empty list still gives "[]", which the test then posts like the other bodies.
    QTest::newRow("vazia") << QStringList() << u"[]"_s;
    // The spaces around the colon are part of the expected text, since the comparison is by
    // characters and not by JSON content.
    QTest::newRow("um") << QStringList{u"e1"_s} << uR"([{"id" : "e1"}])"_s;
    QTest::newRow("dois") << QStringList{u"e1"_s, u"e2"_s} << uR"([{"id" : "e1"}, {"id" : "e2"}])"_s;
  }
  void listaDeIds()
  {
    QFETCH(QStringList, ids);
    QFETCH(QString, corpo);
    TListEvents l;
    for (const QString &id : ids) {
      TEvents e;
      e.fId = id;
      l.push_back(e);
    }
    QCOMPARE(l.ToListId(), corpo);
    fServidor.Roteiro(u"POST /v1.0/events/acknowledgment"_s, 202);
    QVERIFY(!fIfood->SetAcknowEvents(l.ToListId()).HasError);
    const auto req = fServidor.De(u"POST /v1.0/events/acknowledgment"_s).value(0);
    QCOMPARE(QString::fromUtf8(req.corpo), corpo);
    QCOMPARE(req.cabecalhos.value("content-type"), QByteArray("application/json;charset=utf-8"));
  }

  void pedidoComMembrosEmMinusculas()
  {
    // The order's createdat is text, so the expected fCreatedAt at the end comes from this fixed
    // clock and not from the order.
    vz::SetFixedNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    fServidor.Roteiro(u"GET /v3.0/orders/o-1"_s, 200, kPedidoMinusculo);
    const TRetornoPedido r = fIfood->GetOrder(u"o-1"_s);
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    const TOrder &p = *r.Value;
    QCOMPARE(p.fReference, u"REF-1"_s);
    QCOMPARE(p.fCustomer.fTaxPayerIdentificationNumber, u"123"_s);
    QCOMPARE(p.fSubTotal, Currency::Parse(u"42.5"_s));
    QCOMPARE(p.fPayments.size(), 1);
    QCOMPARE(p.fPayments.at(0).fChangeFor, Currency::Parse(u"50"_s));
    QCOMPARE(p.fDeliveryAddress.fCity, u"Campinas"_s);
    QCOMPARE(p.fDeliveryAddress.fCoordinates.fLatitude, -22.9);
    QCOMPARE(p.fItems.size(), 1);
    // value(0) gives a default item when the list is empty, so a missing subitem fails the
    // comparison instead of stopping the program on a bad index.
    QCOMPARE(p.fItems.at(0).fSubItems.value(0).fExternalCode, u"20"_s);
    QCOMPARE(p.fMerchant.fPhones, QStringList({u"1"_s, u"2"_s}));
    // a creation time as text: the current local time
    QCOMPARE(p.fCreatedAt, QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
  }

  void pedidoSemCorpoJson()
  {
    // A 200 whose body is not JSON is an error, and the body itself becomes the message.
    fServidor.Roteiro(u"GET /pdv/orders/o-2"_s, 200, "pedido");
    const TRetornoPedido r = f2Me->GetOrder(u"o-2"_s);
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, u"pedido"_s);
  }

  void statusIfood_data()
  {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("rota");
    QTest::addColumn<QByteArray>("corpo");
    // The order is passed as "R/1"; its slash has to travel as %2F, or it would split the path
    // into one more segment.
    QTest::newRow("integrado") << int(soIntegrated) << u"POST /v1.0/orders/R%2F1/statuses/integration"_s << QByteArray();
    QTest::newRow("aprovado") << int(soApproved) << u"POST /v1.0/orders/R%2F1/statuses/confirmation"_s << QByteArray();
    QTest::newRow("despachado") << int(soDispatch) << u"POST /v1.0/orders/R%2F1/statuses/dispatch"_s << QByteArray();
    QTest::newRow("entregue") << int(soDelivered) << u"POST /v1.0/orders/R%2F1/statuses/delivery"_s << QByteArray();
    // Refusing is the one row with a body, and its route is under v3.0 where the others use v1.0.
    QTest::newRow("recusado") << int(soRefused) << u"POST /v3.0/orders/R%2F1/statuses/cancellationRequested"_s
                              << QByteArray(R"({"cancellationCode": "509", "details": "Operador decidiu rejeitar o pedido"})");
  }
  void statusIfood()
  {
    QFETCH(int, status);
    QFETCH(QString, rota);
    QFETCH(QByteArray, corpo);
    fServidor.Roteiro(rota, 202); // no body needed
    const TReturnBoolean r = fIfood->SetStatusOrder(u"R/1"_s, TStatusOrder(status));
    QVERIFY2(!r.HasError, qPrintable(r.Mensage));
    // Exactly one request in total, so a call to some other route would fail the test too.
    QCOMPARE(fServidor.Requisicoes.size(), 1);
    QCOMPARE(fServidor.De(rota).value(0).corpo, corpo);
  }

  void statusSemChamada()
  {
    // Neither status is sent for its channel: the message comes from the channel itself, and the
    // empty Requisicoes at the end proves that nothing reached the server.
    const TReturnBoolean i = fIfood->SetStatusOrder(u"R1"_s, soCancelled);
    QVERIFY(i.HasError);
    QCOMPARE(i.Mensage, u"Cancele o pedido no portal."_s);
    const TReturnBoolean m = f2Me->SetStatusOrder(u"o-1"_s, soIntegrated);
    QVERIFY(m.HasError);
    QCOMPARE(m.Mensage, u"Delivery Supermenu não suporta status de Integrado."_s);
    QVERIFY(fServidor.Requisicoes.isEmpty());
  }

  void status2Me_data()
  {
    QTest::addColumn<int>("http");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("aceito") << 200 << QByteArray(R"({"ok":true})") << false << QString();
    // A 200 with no body counts as an error with an empty message, unlike the bodiless 202 that
    // statusIfood accepts.
    QTest::newRow("corpo vazio") << 200 << QByteArray() << true << QString();
    // With a JSON body the failure gives this fixed text; the next row has no body and gives the
    // reason phrase instead.
    QTest::newRow("erro 500") << 500 << QByteArray(R"({"erro":1})") << true
                              << u"Não foi possível alterar a situação do pedido web. (pedido já pode estar na situação informada)"_s;
    QTest::newRow("recusado") << 400 << QByteArray() << true << u"Bad Request"_s;
  }
  void status2Me()
  {
    QFETCH(int, http);
    QFETCH(QByteArray, corpo);
    QFETCH(bool, erro);
    QFETCH(QString, mensagem);
    fServidor.Roteiro(u"PATCH /pdv/orders/o-1/statuses/OUT_FOR_DELIVERY"_s, http, corpo);
    // soDispatch becomes OUT_FOR_DELIVERY in the path, and the method is PATCH where the other
    // channel uses POST.
    const TReturnBoolean r = f2Me->SetStatusOrder(u"o-1"_s, soDispatch);
    QCOMPARE(r.HasError, erro);
    QCOMPARE(r.Mensage, mensagem);
    QCOMPARE(fServidor.De(u"PATCH /pdv/orders/o-1/statuses/OUT_FOR_DELIVERY"_s).size(), 1);
  }

  void tokenAplicado()
  {
    // The replies are used in order: SetCredentials takes the 200 with the token, and the later
    // RefreshAuthorization gets the 401.
    fServidor.Roteiro(u"POST /oauth/token"_s, 200, R"({"access_token":"tk1","token_type":"bearer","expires_in":3600})");
    fServidor.Roteiro(u"POST /oauth/token"_s, 401);
    QVERIFY(!fIfood->SetCredentials(u"cli"_s, u"s&c+r"_s, u"loja"_s, u"senha"_s).HasError);
    const auto token = fServidor.De(u"POST /oauth/token"_s).value(0);
    // The '&' and '+' in the secret must be escaped as %26 and %2B; left bare in a form body, they
    // would be read as a field separator and a space.
    QCOMPARE(token.corpo, QByteArray("client_id=cli&client_secret=s%26c%2Br&username=loja&password=senha&grant_type=password"));
    QCOMPARE(fIfood->ClienteID(), u"cli"_s);
    fServidor.Roteiro(u"GET /v3.0/events:polling"_s, 404);
    // The result is not needed here; the call is made so that its authorization header can be read
    // from the recorded request.
    fIfood->GetEvents();
    QCOMPARE(fServidor.De(u"GET /v3.0/events:polling"_s).value(0).cabecalhos.value("authorization"), QByteArray("Bearer tk1"));
    // a refused refresh keeps the held credentials and the token applied
    const TReturnBoolean r = fIfood->RefreshAuthorization();
    QVERIFY(r.HasError);
    QCOMPARE(r.Mensage, u"Unauthorized"_s);
    // value(1) is the refresh request, and its body equals the first one, so the credentials were
    // held and sent again.
    QCOMPARE(fServidor.De(u"POST /oauth/token"_s).value(1).corpo, token.corpo);
  }

  void redirecionamentoParaOutroHostNaoSegue()
  {
    // A second server on its own port stands for the foreign host. Its route is scripted with a
    // good reply, so a followed redirect would succeed and show up in outro.Requisicoes.
    ServidorPlataforma outro;
    QVERIFY(outro.Iniciar());
    outro.Roteiro(u"GET /v3.0/events:polling"_s, 200, "[]");
    ServidorPlataforma::Resposta desvio;
    desvio.status = 302;
    // The extra header must end in "\r\n", because the server puts the blank line that closes the
    // headers straight after it.
    desvio.cabecalhosExtras = "Location: " + outro.Endereco(u"/v3.0/events:polling"_s).toUtf8() + "\r\n";
    fServidor.Roteiro(u"GET /v3.0/events:polling"_s, desvio);
    // A token is applied first, so the polling request that gets redirected is one that carries
    // credentials.
    fServidor.Roteiro(u"POST /oauth/token"_s, 200, R"({"access_token":"segredo"})");
    QVERIFY(!fIfood->SetCredentials(u"c"_s, u"s"_s, u"u"_s, u"p"_s).HasError);
    const TRetornoEventos r = fIfood->GetEvents();
    QVERIFY(r.HasError);
    QVERIFY2(r.Mensage.startsWith(u"Redirecionamento recusado"_s), qPrintable(r.Mensage));
    QVERIFY(outro.Requisicoes.isEmpty());
  }

  void semRespostaNoTempo()
  {
    TDelivery2Me lento(fServidor.Endereco(u"/pdv"_s), 300);
    // The reply is held for 2000 ms against a limit of 300 ms. Returning in under 1900 ms proves
    // that the call gave up by itself and did not wait for the reply.
    fServidor.Roteiro(u"GET /pdv/events:polling"_s, 200, "[]", 2000);
    QElapsedTimer t;
    t.start();
    const TRetornoEventos r = lento.GetEvents();
    QVERIFY(r.HasError);
    QVERIFY(!r.Mensage.isEmpty());
    QVERIFY(t.elapsed() < 1900);
  }
};
VZ_TEST(TestCanaisDelivery)

#include "tst_CanaisDelivery.moc"
