/*
 * Supplies a base class that lets delivery tests run the real manager against a local server and a
 * test database. Preparar has to come first, since it starts the server, writes its address into
 * the installation file and opens both connections. Limpar then resets tables, alert and scripted
 * answers before each test. A test obtains the manager from Gerente, runs a polling round with
 * Ciclo, and reads the outcome through Importado, Rotas and fAlerta. Encerrar removes the manager
 * before closing the connection it uses.
 */
#pragma once
// The shared set-up of the manager and flow tests: a platform on 127.0.0.1 for both channels, the
// installation file naming it, the settings of the polling station, the registers an order refers
// to, a recorded alert, and an iFood order with two payments, a drink with a priced option and a
// pizza of three flavours with a free edge.
#include "ServidorPlataforma.h"
#include "foundation/Configuracoes.h"
#include "foundation/SerialMaquina.h"
#include "platform/db/Conexao.h"
#include "qmc/ApoioQmc.h"
#include "qmc/web/DeliveryManipulator.h"
#include "support/ApoioDados.h"
#include "support/ApoioSchema.h"
#include "support/TestDb.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace apoioweb {

// Collects alerts in the order raised, so a test can compare them as text.
struct AlertaGravado : IAlertaDelivery
{
  QStringList alertas; // "caption|text"
  void Alertar(const QString &titulo, const QString &texto) override { alertas << titulo + u'|' + texto; }
};

// Three codes for three different orders. Only ord-1 has a body below, and e3 comes without
// createdAt.
inline const QByteArray kEventosIfood =
    R"([{"id":"e1","code":"PLACED","correlationId":"ord-1","createdAt":46082.8125},
        {"id":"e2","code":"CONFIRMED","correlationId":"ord-0","createdAt":46082.8},
        {"id":"e3","code":"PENDING_APPROVAL","correlationId":"ord-x"}])";

// Traced for the pizza: the flavours cost 30, 33 and 36, with a mean of 33. Its 8 slices are split
// 3, 3 and 2, so the unit prices are 33/3 = 11 and 33/2 = 16.5, and each row has subtotal 33. The
// free edge 22 and the code 999 get no row in kItensPedido.
inline const QByteArray kPedidoIfood = R"({"id":"ord-1","reference":"REF-1","createdAt":46082.8125,
 "customer":{"name":" maria da silva ","taxPayerIdentificationNumber":"123.456.789-09","phone":" (11) 98888-7777",
             "email":" maria@ex.com "},
 "deliveryAddress":{"streetName":"rua das flores","streetNumber":"10","neighborhood":"centro","city":"são paulo",
                    "postalCode":" 01000-000 ","reference":"perto da praça","complement":"ap 1",
                    "coordinates":{"latitude":-23.55052,"longitude":-46.633308}},
 "subTotal":42.0,"deliveryFee":7.5,
 "payments":[{"name":"CARTÃO","value":10.0,"prepaid":true},
             {"name":"DINHEIRO","value":42.0,"prepaid":false,"changeFor":50.0}],
 "items":[
   {"name":"Refrigerante","externalCode":" 7 ","quantity":2,"price":6.0,"totalPrice":12.0,"observations":"gelado",
    "subItems":[{"name":"Bacon","externalCode":"8","quantity":1,"price":2.5}]},
   {"name":"Pizza Grande","externalCode":"","quantity":1,"price":0,
    "subItems":[{"name":"Calabresa","externalCode":"20","quantity":1,"totalPrice":30.0},
                {"name":"Mussarela","externalCode":"21","quantity":1,"totalPrice":33.0},
                {"name":"Portuguesa","externalCode":"24","quantity":1,"totalPrice":36.0},
                {"name":"Borda","externalCode":"22","quantity":1,"price":0}]},
   {"name":"Sem cadastro","externalCode":"999","quantity":1,"price":5}]})";

// The item rows the order above becomes: item, product, quantity, unit price, subtotal, pizza.
inline const QString kItensPedido = QStringLiteral("1:7:2:6:12:0|2:8:1:2.5:2.5:0|3:20:3:11:33:1|4:21:3:11:33:1|5:24:2:16.5:33:1");

class BaseDeliveryWeb : public QObject
{
protected:
  QTemporaryDir fHome;
  vztest::TestDb fDb;
  QSqlDatabase fCon;   // the program's main connection
  QSqlDatabase fOutra; // another station
  ServidorPlataforma fServidor;
  // Not owned: ownership goes to InstalarAlertaDelivery. Each Limpar replaces it, so do not keep a
  // copy across tests or use it after Encerrar.
  AlertaGravado *fAlerta = nullptr;

  QString L(const QString &sql)
  {
    const QString r = Linhas(fOutra, sql);
    fOutra.rollback();
    return r;
  }
  // What the order above left in the database: its sales, all item rows, its new customer.
  QString Importado()
  {
    // Gives sales, items and customers in that order. One import into cleared tables reads 1:5:1,
    // and a repeated import would show as a higher number.
    return L(QStringLiteral("SELECT (SELECT COUNT(*) FROM vendas WHERE correlationId = 'REF-1'),"
                            " (SELECT COUNT(*) FROM itens_vendas),"
                            " (SELECT COUNT(*) FROM pessoas WHERE razaoSocial = 'MARIA DA SILVA')"));
  }
  void Configurar(const QString &chave, const QString &valor)
  {
    SetConfig(QStringLiteral("VRZM"), chave, valor, fOutra, false);
    QVERIFY(fOutra.commit());
  }

  void Preparar()
  {
    qputenv("VZ_HOME", fHome.path().toUtf8());
    // The server must be running before the file is written, because its address goes into it.
    QVERIFY(fServidor.Iniciar());
    QFile ini(fHome.filePath(QStringLiteral("vz-instalacao.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[DeliveryWeb]\nUrlIfood=" + fServidor.Endereco().toUtf8() + "\nUrl2Me=" +
              fServidor.Endereco(QStringLiteral("/pdv")).toUtf8() +
              "\nCredencialIfood=cliente-inst\nSenhaShIfood=segredo-inst\nTempoLimite=3000\n");
    ini.close();
    // Must match MaquinaDeliveryWeb below: "teste 1" is compared as "TESTE1", without the space
    // and in capitals, which makes this machine the polling station.
    SetFonteSerialMaquina([] { return QStringLiteral("teste 1"); });
    fDb.Apagar();
    SchemaPronto(fDb.Nome());
    fCon = AbrirConexao(fDb.Parametros());
    fOutra = AbrirConexao(fDb.Parametros());
    QVERIFY(apoioqmc::Cadastros(fOutra));
    // Completes what the order needs: product 24 is the third flavour, "Grande" supplies the 8
    // slices, and the city is the one in the delivery address. Plan 1 is the one PlanoVendasPadrao
    // names.
    const QStringList sql{
        QStringLiteral("INSERT INTO produtos (idProduto, idgrupoProduto, nome, tpOpcional, status) VALUES"
                       " (24, 900, 'Portuguesa', 'N', 'A')"),
        QStringLiteral("UPDATE grupo_produtos SET fabricante = 4, ipImpressora = '10.0.0.9' WHERE idgrupoProduto = 900"),
        QStringLiteral("INSERT INTO plano_vendas (idPlanoVenda, nome, codTipoPgEnt, codTipoPgPar) VALUES (1, 'Restaurante', 'DI', 'DI')"),
        QStringLiteral("INSERT INTO tamanho (idTamanho, nome, qtdeFatias) VALUES (1, 'Média', 6), (2, 'Grande', 8)"),
        QStringLiteral("INSERT INTO cidades (codCidade, uf, cidade) VALUES ('3550308', 'SP', 'São Paulo')"),
        QStringLiteral("INSERT INTO qmc (idQmc, codMesaConta, tipo) VALUES (60, '60', 3)"),
    };
    for (const QString &s : sql)
      QVERIFY(Executar(fOutra, s));
    QVERIFY(fOutra.commit());
    Configurar(QStringLiteral("PlanoVendasPadrao"), QStringLiteral("1"));
    Configurar(QStringLiteral("UsuarioIfood"), QStringLiteral("loja"));
    Configurar(QStringLiteral("SenhaIfood"), QStringLiteral("senha"));
    Configurar(QStringLiteral("Chave2Me"), QStringLiteral("chave-2me"));
    Configurar(QStringLiteral("MaquinaDeliveryWeb"), QStringLiteral("TESTE1"));
  }

  void Encerrar()
  {
    // The manager was given the address of fCon, so it has to go before that connection is closed.
    TDeliveryManipulator::DeleteInstance();
    InstalarAlertaDelivery(nullptr);
    SetFonteSerialMaquina(nullptr);
    // Preparar can stop at a failed check before the connections exist, hence the validity tests.
    if (fOutra.isValid())
      FecharConexao(fOutra);
    if (fCon.isValid())
      FecharConexao(fCon);
  }

  // Empties what a test wrote and scripts a quiet platform.
  void Limpar()
  {
    // Removed first, so no manager from an earlier test works on the tables while they are
    // emptied.
    TDeliveryManipulator::DeleteInstance();
    auto alerta = std::make_unique<AlertaGravado>();
    fAlerta = alerta.get();
    InstalarAlertaDelivery(std::move(alerta));
    // Kitchen rows and items go before the sales they belong to. Customers 30, 31 and 32 stay
    // because they are part of the basic registers.
    const QStringList sql{
        QStringLiteral("DELETE FROM impressao_cozinhas"), QStringLiteral("DELETE FROM itens_vendas"),
        QStringLiteral("DELETE FROM vendas"), QStringLiteral("DELETE FROM vendas_eventos"),
        QStringLiteral("DELETE FROM pessoas WHERE idPessoa NOT IN (30, 31, 32)"),
    };
    for (const QString &s : sql)
      QVERIFY(Executar(fOutra, s));
    QVERIFY(fOutra.commit());
    // Clears the earlier script, so the answers below must be set after it. A test can then script
    // its own events on top.
    fServidor.Limpar();
    fServidor.Roteiro(QStringLiteral("POST /oauth/token"), 200, R"({"access_token":"tk","token_type":"bearer"})");
    fServidor.Roteiro(QStringLiteral("GET /pdv/events:polling"), 200, "[]");
    // On this channel 404 means that no events are waiting, while the /pdv channel says so with an
    // empty list.
    fServidor.Roteiro(QStringLiteral("GET /v3.0/events:polling"), 404);
    fServidor.Roteiro(QStringLiteral("POST /v1.0/events/acknowledgment"), 202);
    fServidor.Roteiro(QStringLiteral("POST /v1.0/orders/REF-1/statuses/integration"), 202);
  }

  // The manager on the main connection, polling on.
  TDeliveryManipulator *Gerente()
  {
    // The instance is shared and stays until Limpar or Encerrar deletes it.
    TDeliveryManipulator *m = TDeliveryManipulator::GetInstance(&fCon);
    m->Iniciar();
    return m;
  }

  // One polling cycle to its end.
  bool Ciclo(TDeliveryManipulator *m)
  {
    // The spy must exist before Refresh, which may finish the cycle at once. The count is checked
    // first because wait sees only later signals and would otherwise run into its 10 seconds;
    // false means the cycle did not end in time.
    QSignalSpy fim(m, &TDeliveryManipulator::CicloConcluido);
    m->Refresh();
    return fim.count() > 0 || fim.wait(10000);
  }

  // The requests as "METHOD path", in order.
  QStringList Rotas() const
  {
    QStringList r;
    for (const auto &q : fServidor.Requisicoes)
      r << QString::fromUtf8(q.metodo + ' ' + q.caminho);
    return r;
  }
};

} // namespace apoioweb
