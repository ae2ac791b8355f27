/*
 * Runs the delivery manager singleton against a scripted HTTP server and a test database, then
 * checks the requests sent, the rows left and the alerts raised. init restores the shared settings
 * before each test; a test changes settings and scripts replies first, gets the manager, and turns
 * one cycle with Ciclo or Refresh. The exact route list is the main evidence, since it shows both
 * the order of the steps and the requests that must not happen. Tests on blocking calls also watch
 * the event loop, because a cycle and an operator's report can overlap there.
 */
#include "ApoioDeliveryWeb.h"
#include "core/Exceptions.h"
#include "core/Numeros.h"
#include "support/ApoioErros.h"
#include "support/VzTest.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace apoioweb;

// The manager's polling cycle: which station polls, the token step, storing and acknowledging
// events, one order imported as a pending delivery sale with its items and held kitchen tickets,
// the alert, and the state reports it answers itself.
class TestGerenteDelivery : public BaseDeliveryWeb
{
  Q_OBJECT

private slots:
  void initTestCase()
  {
    VZ_SKIP_SEM_BANCO();
    Preparar();
  }
  void init()
  {
    Limpar();
    // The baseline is this station as the polling one, with an iFood user set. Tests that need
    // another case rewrite the setting before they obtain the manager.
    Configurar(u"MaquinaDeliveryWeb"_s, u"TESTE1"_s);
    Configurar(u"UsuarioIfood"_s, u"loja"_s);
  }
  void cleanupTestCase() { Encerrar(); }

  void singleton()
  {
    QCOMPARE(Erro([] { TDeliveryManipulator::Create(); }),
             u"Para obter um TDeliveryManipulator invoque o método GetIntance"_s);
    // The null connector is tried before the first real GetInstance, because the argument matters
    // only while there is no instance to hand back. Once created with &fCon, the call without
    // arguments returns the same object.
    QCOMPARE(Erro([] { TDeliveryManipulator::GetInstance(nullptr); }),
             u"TDeliveryManipulator.GetInstance: Informe o conector para o TDeliveryManipulator"_s);
    TDeliveryManipulator *m = TDeliveryManipulator::GetInstance(&fCon);
    QCOMPARE(TDeliveryManipulator::GetInstance(), m);
    QCOMPARE(m->Canais().size(), size_t(2));
    // The channel type is also the code stored in vendas.tpDeliveryWeb and the first argument of
    // SetStatusOrder: 0 is the platform under /pdv, 1 is iFood.
    QCOMPARE(m->Canais()[0]->TipoDelivery(), 0);
    QCOMPARE(m->Canais()[1]->TipoDelivery(), 1);
    QCOMPARE(m->IdQmc(), 60);
    // its own session, not the program's
    QVERIFY(m->Conexao().connectionName() != fCon.connectionName());
  }

  void outraEstacaoNaoConsulta_data()
  {
    QTest::addColumn<QString>("maquina");
    // An empty setting counts as another station too: with no station named, nobody polls.
    QTest::newRow("outra máquina") << u"OUTRA"_s;
    QTest::newRow("vazia") << QString();
  }
  void outraEstacaoNaoConsulta()
  {
    QFETCH(QString, maquina);
    Configurar(u"MaquinaDeliveryWeb"_s, maquina);
    TDeliveryManipulator *m = Gerente();
    m->Refresh();
    // Absence proves something only after the event loop has turned, so a cycle started by mistake
    // gets 200 ms to reach the server.
    QTest::qWait(200);
    QVERIFY(!m->Executando());
    QCOMPARE(Rotas(), QStringList());
  }

  void desligadoNaoConsulta()
  {
    // Taken straight from GetInstance instead of through Gerente(), the manager is not switched
    // on, and Refresh sends nothing even though this station is the configured one.
    TDeliveryManipulator *m = TDeliveryManipulator::GetInstance(&fCon);
    m->Refresh();
    QTest::qWait(100);
    QCOMPARE(Rotas(), QStringList());
  }

  void semCanalIfoodSemToken()
  {
    // Cleared before the manager is obtained, so the iFood channel is left out of the list. The
    // token step goes with it, and the remaining channel authorizes its poll with its own key
    // rather than a Bearer token.
    Configurar(u"UsuarioIfood"_s, QString());
    TDeliveryManipulator *m = Gerente();
    QCOMPARE(m->Canais().size(), size_t(1));
    QVERIFY(Ciclo(m));
    QCOMPARE(Rotas(), QStringList{u"GET /pdv/events:polling"_s});
    QCOMPARE(fServidor.Requisicoes.value(0).cabecalhos.value("authorization"), QByteArray("chave-2me"));
  }

  void falhaDoToken()
  {
    // Starts from an empty script, so the 401 is the reply the token request gets.
    fServidor.Limpar();
    fServidor.Roteiro(u"POST /oauth/token"_s, 401);
    // The cycle still concludes, but a refused token ends it before any channel polls, even the
    // /pdv one, whose own poll does not use the token.
    QVERIFY(Ciclo(Gerente()));
    QCOMPARE(Rotas(), QStringList{u"POST /oauth/token"_s});
    QCOMPARE(fAlerta->alertas, QStringList{u"Erro Delivery|Entrar em contato com Suporte."_s});
    // the installation's client and the station's user
    QCOMPARE(fServidor.Requisicoes.value(0).corpo,
             QByteArray("client_id=cliente-inst&client_secret=segredo-inst&username=loja&password=senha&grant_type=password"));
  }

  void pedidoImportado()
  {
    fServidor.Trocar(u"GET /v3.0/events:polling"_s, 200, kEventosIfood);
    fServidor.Roteiro(u"GET /v3.0/orders/ord-1"_s, 200, kPedidoIfood);
    QVERIFY(Ciclo(Gerente()));
    // The acknowledgement goes last, after the order was fetched and reported as integrated. An
    // event that is not acknowledged comes again, so acknowledging earlier could lose an order
    // whose import then failed.
    QCOMPARE(Rotas(), QStringList({u"POST /oauth/token"_s, u"GET /pdv/events:polling"_s, u"GET /v3.0/events:polling"_s,
                                   u"GET /v3.0/orders/ord-1"_s, u"POST /v1.0/orders/REF-1/statuses/integration"_s,
                                   u"POST /v1.0/events/acknowledgment"_s}));
    // Request 2 is the iFood poll, after the token and the /pdv poll, and it must carry the access
    // token just received.
    QCOMPARE(fServidor.Requisicoes.value(2).cabecalhos.value("authorization"), QByteArray("Bearer tk"));
    // every event stored and acknowledged, one order imported
    QCOMPARE(L(u"SELECT id, code, tpDeliveryWeb FROM vendas_eventos ORDER BY id"_s), u"e1:PLACED:1|e2:CONFIRMED:1|e3:PENDING_APPROVAL:1"_s);
    QCOMPARE(QString::fromUtf8(fServidor.De(u"POST /v1.0/events/acknowledgment"_s).value(0).corpo),
             uR"([{"id" : "e1"}, {"id" : "e2"}, {"id" : "e3"}])"_s);
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"1"_s);
    // Adding 0e0 turns a DECIMAL into a double, so 42.00 reads as 42 whatever the column's scale.
    // vTroco is the change to bring, not the note handed over: 50 offered for a cash payment of 42
    // gives 8.
    QCOMPARE(L(u"SELECT status, tpDelivery, correlationId, tpDeliveryWeb, vTroco + 0e0, subtotal + 0e0, idQmc, idPlanoVenda,"
               " razaoSocial, cpfCnpj, cel, codCidade, bairro, logradouro, numero, complemento, cep, idRota,"
               " latitude + 0e0, longitude + 0e0, dtVenda, hrVenda, dtAbertura, hrAbertura FROM vendas"_s),
             u"P:2:REF-1:1:8:42:60:1:MARIA DA SILVA:12345678909:(11) 98888-7777:3550308:CENTRO:RUA DAS FLORES:10:"
             "PERTO DA PRAÇA AP 1:01000-000:5:-23.5505:-46.6333:2026-03-01:19:30:00:2026-03-01:19:30:00"_s);
    // The amounts go through FormatarValor, so the expected text does not depend on a currency
    // format written by hand. Payments are separated by a bare \r, and Troco shows the 50 offered,
    // not the 8 of change.
    const QString nota = u"Pagamento: CARTÃO Valor: "_s + FormatarValor(Currency::Parse(u"10"_s), ffCurrency, 2) +
                         u" Pago: Sim\rPagamento: DINHEIRO Valor: "_s + FormatarValor(Currency::Parse(u"42"_s), ffCurrency, 2) +
                         u" Pago: Não Troco: "_s + FormatarValor(Currency::Parse(u"50"_s), ffCurrency, 2);
    QCOMPARE(L(u"SELECT obs FROM vendas"_s), nota);
    // a new customer with the order's address
    QCOMPARE(L(u"SELECT tpCliente, tipo, razaoSocial, cpfCnpj, email, codCidade, bairro, complemento, idRota FROM pessoas"
               " WHERE idPessoa = (SELECT idCliente FROM vendas)"_s),
             u"S:F:MARIA DA SILVA:12345678909:maria@ex.com:3550308:CENTRO:PERTO DA PRAÇA AP 1:5"_s);
    // the pizza's three flavours share its 8 slices as 3, 3 and 2; the free edge is not stored
    QCOMPARE(L(u"SELECT idItem, idProduto, qtde + 0e0, valUn + 0e0, vSubTotal + 0e0, idPizza FROM itens_vendas ORDER BY idItem"_s),
             kItensPedido);
    // The comparison yields 1 or 0 per item, and DISTINCT leaves a single row only when all items
    // agree.
    QCOMPARE(L(u"SELECT DISTINCT tipo, vTotal = vSubTotal FROM itens_vendas"_s), u"P:1"_s);
    // the kitchen tickets wait for the approval, the free edge printed
    QCOMPARE(L(u"SELECT DISTINCT status FROM impressao_cozinhas"_s), u"P"_s);
    QCOMPARE(L(u"SELECT COUNT(*) > 0 FROM impressao_cozinhas WHERE conteudo LIKE '%Borda%' AND idVenda = (SELECT idVenda FROM vendas)"_s),
             u"1"_s);
    QCOMPARE(fAlerta->alertas, QStringList{u"Delivery Web|Novos pedidos em espera."_s});
  }

  void pedidoDoisMe()
  {
    fServidor.Limpar();
    fServidor.Roteiro(u"POST /oauth/token"_s, 200, R"({"access_token":"tk"})");
    // A 404 on the iFood poll does not break the cycle, which still concludes.
    fServidor.Roteiro(u"GET /v3.0/events:polling"_s, 404);
    fServidor.Roteiro(u"GET /pdv/events:polling"_s, 200, R"([{"id":"m1","code":"PENDING_APPROVAL","correlationId":"77"}])");
    fServidor.Roteiro(u"GET /pdv/orders/77"_s, 200,
                      R"({"id":"77","customer":{"name":"Ana","phone":"(19) 3333-4444"},"subTotal":10,
                          "payment":{"label":"Dinheiro"},"deliveryFee":7.5,"deliveryAddress":{"neighborhood":"Bairro Novo"},
                          "items":[{"name":"Refri","externalCode":"7","quantity":1,"price":10}]})");
    fServidor.Roteiro(u"POST /pdv/events/acknowledgment"_s, 200, "{}");
    // Channels are worked one after the other: the /pdv order is fetched and acknowledged before
    // iFood is polled at all.
    QVERIFY(Ciclo(Gerente()));
    // no integration report on this platform; the route found by the fee
    QCOMPARE(Rotas(), QStringList({u"POST /oauth/token"_s, u"GET /pdv/events:polling"_s, u"GET /pdv/orders/77"_s,
                                   u"POST /pdv/events/acknowledgment"_s, u"GET /v3.0/events:polling"_s}));
    // The fee of 7.5 selects route 5. The phone is kept as digits only, (19) 3333-4444 becoming
    // 1933334444, while the iFood sale keeps its punctuation.
    QCOMPARE(L(u"SELECT correlationId, tpDeliveryWeb, obs, cel, idRota FROM vendas"_s), u"77:0:Pagamento: Dinheiro:1933334444:5"_s);
    QCOMPARE(L(u"SELECT cel FROM pessoas WHERE idPessoa = (SELECT idCliente FROM vendas)"_s), u"1933334444"_s);
  }

  // A customer without a phone is a new person, never whoever has any phone on record.
  void pedidoDoisMeSemTelefone()
  {
    QVERIFY(Executar(fOutra, u"INSERT INTO pessoas (razaoSocial, tipo, tpCliente, cel) VALUES ('OUTRO CLIENTE', 'F', 'S', '11999990000')"_s));
    fServidor.Limpar();
    fServidor.Roteiro(u"POST /oauth/token"_s, 200, R"({"access_token":"tk"})");
    fServidor.Roteiro(u"GET /v3.0/events:polling"_s, 404);
    fServidor.Roteiro(u"GET /pdv/events:polling"_s, 200, R"([{"id":"m2","code":"PENDING_APPROVAL","correlationId":"78"}])");
    fServidor.Roteiro(u"GET /pdv/orders/78"_s, 200,
                      R"({"id":"78","customer":{"name":"Bia","phone":""},"subTotal":10,
                          "payment":{"label":"Dinheiro"},"deliveryFee":7.5,"deliveryAddress":{"neighborhood":"Bairro Novo"},
                          "items":[{"name":"Refri","externalCode":"7","quantity":1,"price":10}]})");
    fServidor.Roteiro(u"POST /pdv/events/acknowledgment"_s, 200, "{}");
    QVERIFY(Ciclo(Gerente()));
    // Reads the person the sale points to, so linking it to an existing customer would show here.
    // The name is stored in upper case, Bia as BIA.
    QCOMPARE(L(u"SELECT razaoSocial FROM pessoas WHERE idPessoa = (SELECT idCliente FROM vendas)"_s), u"BIA"_s);
  }

  void cicloAguardaORelatorioDoOperador()
  {
    fServidor.Trocar(u"GET /v3.0/events:polling"_s, 200, kEventosIfood);
    fServidor.Roteiro(u"GET /v3.0/orders/ord-1"_s, 200, kPedidoIfood);
    // The 600 ms delay keeps the operator's call waiting long enough for the token reply to arrive
    // inside it.
    fServidor.Roteiro(u"PATCH /pdv/orders/80/statuses/APPROVED"_s, 200, "{}", 600);
    TDeliveryManipulator *m = Gerente();
    // Connected before Refresh, so a cycle that ended too early would be counted by the check
    // further down.
    QSignalSpy fim(m, &TDeliveryManipulator::CicloConcluido);
    m->Refresh();
    // the operator's report waits; the cycle's token reply arrives meanwhile and the cycle holds
    QVERIFY(!m->SetStatusOrder(0, u"80"_s, soApproved).HasError);
    QStringList feitas = Rotas();
    // Two requests are under way at once and their order of arrival is not fixed, so the routes
    // are sorted before comparing.
    feitas.sort();
    QCOMPARE(feitas, QStringList({u"PATCH /pdv/orders/80/statuses/APPROVED"_s, u"POST /oauth/token"_s}));
    // The report has returned but the cycle has not ended: it resumes only when the event loop
    // turns again, so the import does not run nested inside the operator's call.
    QCOMPARE(fim.count(), 0);
    QVERIFY(fim.wait(10000));
    QCOMPARE(L(u"SELECT COUNT(*) FROM vendas"_s), u"1"_s);
  }

  void vendaGravadaPorOutraEstacaoVistaNoProximoCiclo()
  {
    TDeliveryManipulator *m = Gerente();
    // This first cycle lets the manager's session read before the sale exists. The second must see
    // what was committed since, not an older snapshot.
    QVERIFY(Ciclo(m));
    // another station holds the order's sale already: the next poll sees it and imports nothing
    QVERIFY(apoioqmc::Venda(fOutra, 900, 60, u"P"_s, u"correlationId = 'REF-1'; tpDeliveryWeb = 1"_s));
    QVERIFY(fOutra.commit());
    fServidor.Trocar(u"GET /v3.0/events:polling"_s, 200, kEventosIfood);
    fServidor.Roteiro(u"GET /v3.0/orders/ord-1"_s, 200, kPedidoIfood);
    QVERIFY(Ciclo(m));
    QCOMPARE(L(u"SELECT idVenda FROM vendas"_s), u"900"_s);
    // The event is acknowledged even though nothing was imported, otherwise the order would keep
    // coming back. With no new sale there is no alert either.
    QCOMPARE(fServidor.De(u"POST /v1.0/events/acknowledgment"_s).size(), 1);
    QVERIFY(fAlerta->alertas.isEmpty());
  }

  void estadosRespondidosPeloGerente()
  {
    TDeliveryManipulator *m = TDeliveryManipulator::GetInstance(&fCon);
    // Type 9 is accepted without any request, while 5, which matches no channel, is an error. The
    // empty route list below covers both.
    const TReturnBoolean nove = m->SetStatusOrder(9, u"X"_s, soApproved);
    QVERIFY(!nove.HasError);
    QCOMPARE(nove.Mensage, u"Delivery Web."_s);
    const TReturnBoolean outro = m->SetStatusOrder(5, u"X"_s, soApproved);
    QVERIFY(outro.HasError);
    QCOMPARE(outro.Mensage, u"Objeto não encontrado."_s);
    QCOMPARE(Rotas(), QStringList());
    fServidor.Roteiro(u"PATCH /pdv/orders/77/statuses/DELIVERED"_s, 200, "{}");
    QVERIFY(!m->SetStatusOrder(0, u"77"_s, soDelivered).HasError);
    // the wait turns the event loop and ends with the request's timeout
    fServidor.Roteiro(u"PATCH /pdv/orders/78/statuses/APPROVED"_s, 200, "{}", 5000);
    // Set by a timer that can fire only if SetStatusOrder turns the event loop while it waits.
    bool girou = false;
    QTimer::singleShot(50, this, [&] { girou = true; });
    QElapsedTimer t;
    t.start();
    const TReturnBoolean lento = m->SetStatusOrder(0, u"78"_s, soApproved);
    QVERIFY(lento.HasError);
    QVERIFY(girou);
    // The reply is due after 5000 ms, so returning under 4500 shows that the timeout ended the
    // wait, not the late answer.
    QVERIFY2(t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
    TDeliveryManipulator::DeleteInstance();
    // With the instance gone the static call does not create another one: even type 9, accepted
    // above, now gets the not-found error.
    QCOMPARE(TDeliveryManipulator::ReportarStatus(9, u"X"_s, soApproved).Mensage, u"Objeto não encontrado."_s);
  }
};
VZ_TEST(TestGerenteDelivery)

#include "tst_GerenteDelivery.moc"
